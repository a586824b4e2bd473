#include "app/startup.h"

#include "app/app.h"
#include "app/maker.h"
#include "app/menubar1.h"
#include "toolkit/application.h"
#include "toolkit/bevel_button.h"

namespace {
// Kept for the run; the object is destroyed when Main returns.
App* g_app = nullptr;
}  // namespace

void InitFileTypes() {
    // sumDesk opens no documents.
}

void NewAppInstance() {
    g_app = new App;
    g_app->Constructor();
    g_app->SetVersionData(3, 0, 0, 0, 3, kMakerNotice, "3.0", "");
    g_app->SetMenuBar(MenuBar1::Instance());
    tk::RegisterAppObject(g_app);
}

void ApplicationAddMenuHandlers() {
    App& app = App::Instance();
    app.AddMenuHandler("FileAboutsumDesk",
                       [] { return App::Instance().FileAboutsumDesk_Action(); });
    app.AddMenuHandler("FilePreferences", [] { return App::Instance().FilePreferences_Action(); });
    app.AddMenuHandler("LayoutSwitch", [] { return App::Instance().LayoutSwitch_Action(); });
}

void EarlyStartup() {
    // The keys' shared look must be ready before any window is built.
    tk::BevelButton::RegisterControl();
    InitFileTypes();
    NewAppInstance();
    ApplicationAddMenuHandlers();
}

void LateStartup() {}

int Main(int& argc, char** argv) {
    tk::RuntimeStartup(argc, argv);
    int code = 0;
    try {
        EarlyStartup();
        tk::RunFrameworkInitialization(LateStartup);
        code = tk::RuntimeRun();
    } catch (...) {
        tk::ReportUnhandledException(std::current_exception());
        code = 1;
    }
    tk::RegisterAppObject(nullptr);
    delete g_app;
    g_app = nullptr;
    tk::RuntimeShutdown();
    return code;
}
