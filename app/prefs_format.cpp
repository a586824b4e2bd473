#include "app/prefs_format.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "toolkit/numtext.h"

namespace {

// A number field cut toward zero; out-of-range text saturates instead of overflowing.
int64_t Truncated(const std::string& text) {
    const double v = std::trunc(tk::Val(text));
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

std::string Field(const std::string& line, int64_t n) {
    return tk::NthField(line, tk::Chr(9), n);
}

// The stored flag when it is one the program writes; "no" otherwise.
std::string ItalicFlag(const std::string& field) {
    return field == "yes" || field == "no" ? field : "no";
}

}  // namespace

void ReadPrefs(tk::TextInputStream& in, SettingsRecord& r) {
    in.ReadLine();
    const std::string version = in.ReadLine();
    in.ReadLine();
    const std::string line4 = in.ReadLine();
    // The older layout kept the decimals record on line 4 and had one line less.
    if (version != "2.5") {
        const std::string record = in.ReadLine();
        r.decimali = Truncated(record);
        r.italicTot = ItalicFlag(Field(record, 2));
    } else {
        r.decimali = Truncated(Field(line4, 1));
        r.italicTot = ItalicFlag(Field(line4, 2));
    }
    in.ReadLine();
    in.ReadLine();
    const std::string printer = in.ReadLine();
    r.descrizione = Field(printer, 1);
    r.valore = Field(printer, 2);
    r.totale = Field(printer, 3);
    r.tapeSize = Truncated(Field(printer, 4));
    in.ReadLine();
    in.ReadLine();
    const std::string window = in.ReadLine();
    r.winTop = Truncated(Field(window, 1));
    r.winLeft = Truncated(Field(window, 2));
    r.winWidth = Truncated(Field(window, 3));
    r.winHeight = Truncated(Field(window, 4));
    in.ReadLine();
    in.ReadLine();
    r.layout = in.ReadLine();
    if (const char* pattern = DecimalPatternFor(r.decimali)) r.decimalFormat = pattern;
}

std::vector<std::string> PrefsLines(const SettingsRecord& r, bool keypadLeft) {
    const std::string tab = tk::Chr(9);
    return {
        "# sumDesk's preferences version",
        "3.0",
        "#",
        "# Decimal preferences and Total text in italic (yes or no)",
        tk::Str(r.decimali) + tab + r.italicTot,
        "#",
        "# Printer text (description, value, total) and listbox text size",
        r.descrizione + tab + r.valore + tab + r.totale + tab + tk::Str(r.tapeSize),
        "#",
        "# Window position (top,left) and size (width, height)",
        tk::Str(r.winTop) + tab + tk::Str(r.winLeft) + tab + tk::Str(r.winWidth) + tab +
            tk::Str(r.winHeight),
        "#",
        "# Layout position (calc buttons left or right) and size (width, height)",
        keypadLeft ? "left" : "right",
        "#",
        "#EOF",
    };
}
