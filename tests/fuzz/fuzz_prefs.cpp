// Fuzzes the preferences file format: whatever bytes a settings file holds, the settings read
// from it, written as the program writes them and read again, are the same settings.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "app/prefs_format.h"
#include "app/settings_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolkit/files.h"

namespace {

SettingsRecord Read(const std::string& bytes) {
    SettingsRecord record;
    ReadPrefs(*tk::TextInputStream::FromBytes(bytes), record);
    return record;
}

// With no window open, the keypad side comes from the layout setting.
bool KeypadLeft(const SettingsRecord& r) {
    return r.layout == "left";
}

std::string Written(const SettingsRecord& r) {
    std::string file;
    for (const std::string& line : PrefsLines(r, KeypadLeft(r))) file += line + "\n";
    return file;
}

int differences = 0;

template <typename T>
void Same(const char* name, const T& first, const T& second) {
    if (first == second) return;
    ++differences;
    if constexpr (std::is_same_v<T, std::string>) {
        std::fprintf(stderr, "  %s: \"%s\" then \"%s\"\n", name, Escaped(first).c_str(),
                     Escaped(second).c_str());
    } else {
        std::fprintf(stderr, "  %s: %s then %s\n", name, std::to_string(first).c_str(),
                     std::to_string(second).c_str());
    }
}

void CheckSame(const SettingsRecord& a, const SettingsRecord& b) {
    differences = 0;
    Same("decimali", a.decimali, b.decimali);
    Same("descrizione", a.descrizione, b.descrizione);
    Same("valore", a.valore, b.valore);
    Same("winTop", a.winTop, b.winTop);
    Same("winLeft", a.winLeft, b.winLeft);
    Same("winWidth", a.winWidth, b.winWidth);
    Same("winHeight", a.winHeight, b.winHeight);
    Same("tapeSize", a.tapeSize, b.tapeSize);
    Same("decimalFormat", a.decimalFormat, b.decimalFormat);
    Same("totale", a.totale, b.totale);
    Same("mem", a.mem, b.mem);
    Same("keypad on the left", KeypadLeft(a), KeypadLeft(b));
    Same("italicTot", a.italicTot, b.italicTot);
}

[[noreturn]] void Fail(const char* what, const std::string& file, const std::string& written) {
    std::fprintf(stderr, "FAILED: %s\n  file read: \"%s\"\n  file written: \"%s\"\n", what,
                 Escaped(file).c_str(), Escaped(written).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A longer file is not read at all.
    if (size > tk::kMaxTextFileBytes) return 0;
    const std::string file(reinterpret_cast<const char*>(data), size);
    const SettingsRecord first = Read(file);
    const std::string written = Written(first);
    // Settings that would be cut short at the next start are not written: the file stays as it
    // is and reads back the same.
    if (written.size() > tk::kMaxTextFileBytes) return 0;

    const SettingsRecord second = Read(written);
    CheckSame(first, second);
    if (differences != 0) Fail("the settings read back differ (above)", file, written);
    if (Written(second) != written) Fail("the file written again differs", file, written);
    return 0;
}
