// The window's own events: where the keypad stands, and what closing copies into the settings.

#include "app/app.h"
#include "calculator/window1.h"
#include "toolkit/application.h"

// Anything but "left" opens in the right layout, with the two groups touching.
void Window1::Event_Open() {
    if (App::Instance().layout != "left") {
        Window1::Instance()->GroupBox1()->SetLeft(495);
        Window1::Instance()->GroupBox2()->SetLeft(10);
    }
}

void Window1::Event_Resizing() {
    if (App::Instance().layout == "right") {
        Window1* w = Window1::Instance();
        w->GroupBox1()->SetLeft(w->Width() - w->GroupBox1()->Width() - 10);
    }
}

// Runs both when the user closes the window and when the application quits.
bool Window1::Event_CancelClose(bool) {
    App& app = App::Instance();
    Window1* w = Window1::Instance();
    app.winTop = w->Top();
    app.winLeft = w->Left();
    app.winWidth = w->Width();
    app.winHeight = w->Height();
    app.tapeSize = Slider1()->Value();
    return false;
}

void Window1::Event_Close() {
    tk::Quit(0);
}
