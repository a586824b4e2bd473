#pragma once
// The preferences file's lines: what the reader takes from them and what the writer writes.
// No files and no windows here, so the format can be tested and fuzzed on its own.

#include <string>
#include <vector>

#include "app/settings_record.h"
#include "toolkit/files.h"

// Reads the settings from a preferences file's lines into the record, line by line by their
// place. Missing lines read as empty. Number fields are cut toward zero and saturate at the
// Int64 limits; the decimals pattern follows the decimals choice read.
void ReadPrefs(tk::TextInputStream& in, SettingsRecord& record);

// The sixteen lines of the file for the record; the layout line says "left" exactly when the
// keypad stands on the left.
std::vector<std::string> PrefsLines(const SettingsRecord& record, bool keypadLeft);
