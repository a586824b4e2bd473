#pragma once
// The application object: the settings record every window reads and writes in place, the
// preferences file, and the application's own menu commands.

#include <cstdint>
#include <string>

#include "app/settings_record.h"
#include "toolkit/application.h"

class App : public tk::Application, public SettingsRecord {
  public:
    // The application object registered with the toolkit; never creates one.
    static App& Instance();

    void Constructor() {}

    void Event_Open() override;
    void Event_Close() override;
    bool FileAboutsumDesk_Action();
    bool FilePreferences_Action();
    bool LayoutSwitch_Action();
    void loadPrefs();
    void savePrefs();

  private:
    void setDefaults();
    void applyToWindow();

    // The settings file exists but could not be read: it is left as it is at quit.
    bool keepPrefsFile_ = false;
};
