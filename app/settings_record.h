#pragma once
// The settings record that every window reads and writes in place, through the application
// object, which holds it. All 0 or empty until the application's Open event fills it.

#include <cstdint>
#include <string>

struct SettingsRecord {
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
};

// The number pattern of a decimals choice ("-#" to "-#.0000"); nullptr outside 0 to 4, where
// the pattern in force stays.
inline const char* DecimalPatternFor(int64_t decimali) {
    static const char* const patterns[] = {"-#", "-#.0", "-#.00", "-#.000", "-#.0000"};
    return decimali >= 0 && decimali <= 4 ? patterns[decimali] : nullptr;
}
