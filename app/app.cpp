#include "app/app.h"

#include <stdexcept>

#include "calculator/window1.h"
#include "dialogs/about_win.h"
#include "dialogs/prefs_win.h"
#include "toolkit/group_box.h"

App& App::Instance() {
    auto* app = dynamic_cast<App*>(tk::GetAppObject());
    if (!app) throw std::logic_error("the application object is not registered");
    return *app;
}

void App::Event_Open() {
    loadPrefs();
}

void App::Event_Close() {
    savePrefs();
}

bool App::FileAboutsumDesk_Action() {
    aboutWin::Instance()->Show();
    return false;
}

bool App::FilePreferences_Action() {
    prefsWin::Instance()->Show();
    return false;
}

// Swaps the keypad and the tape. The keypad group's position, not the setting, says which
// side it is on now.
bool App::LayoutSwitch_Action() {
    Window1* w = Window1::Instance();
    if (w->GroupBox1()->Left() == 10) {
        w->GroupBox1()->SetLeft(w->Width() - w->GroupBox1()->Width() - 10);
        w->GroupBox2()->SetLeft(10);
        layout = "right";
    } else {
        w->GroupBox1()->SetLeft(10);
        w->GroupBox2()->SetLeft(495);
        layout = "left";
    }
    return true;
}
