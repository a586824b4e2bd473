#pragma once
// What the fuzzers share: showing an input that failed, whatever bytes it holds.

#include <cstdio>
#include <string>

// Printable ASCII as it is, every other byte (and the backslash) as \xHH.
inline std::string Escaped(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}
