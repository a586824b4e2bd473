#pragma once
// The application object: the settings record every window reads and writes in place, the
// preferences file, and the application's own menu commands.

#include <cstdint>
#include <string>

#include "toolkit/application.h"

class App : public tk::Application {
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

    // The settings record: all 0 or empty until the Open event fills it.
    int64_t decimali = 0;
    std::string descrizione;
    std::string valore;
    int64_t winTop = 0;
    int64_t winLeft = 0;
    int64_t winWidth = 0;
    int64_t winHeight = 0;
    int64_t tapeSize = 0;
    std::string decimalFormat;
    std::string totale;
    double mem = 0.0;
    std::string layout;
    std::string italicTot;

  private:
    void setDefaults();
    void readPrefsFile();
    void applyToWindow();
};

// The number pattern of a decimals choice ("-#" to "-#.0000"); nullptr outside 0 to 4, where
// the pattern in force stays.
const char* DecimalPatternFor(int64_t decimali);
