#include "calculator/print_layout.h"

#include <algorithm>
#include <cstddef>

namespace {

bool StartsCharacter(unsigned char byte) {
    return (byte & 0xC0) != 0x80;
}

std::string WithoutTrailingSpaces(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, double room,
                                  const std::function<double(const std::string&)>& widthOf) {
    // Where each character starts, and the end of the text.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if (StartsCharacter(static_cast<unsigned char>(text[i]))) starts.push_back(i);
    starts.push_back(text.size());
    const size_t chars = starts.size() - 1;

    auto fits = [&](size_t from, size_t to) {
        const std::string line = WithoutTrailingSpaces(text.substr(from, to - from));
        return line.empty() || widthOf(line) < room;
    };

    std::vector<std::string> lines;
    size_t first = 0;  // the character the current line starts with
    while (true) {
        if (fits(starts[first], text.size())) {
            lines.push_back(text.substr(starts[first]));
            return lines;
        }
        // The most characters that fit, at least one: widths only grow with the text, so
        // double the count while it fits, then halve the gap.
        size_t good = first + 1, bad = chars;
        for (size_t step = 1; good + step < bad; step *= 2) {
            if (!fits(starts[first], starts[good + step])) {
                bad = good + step;
                break;
            }
            good += step;
        }
        while (bad - good > 1) {
            const size_t mid = good + (bad - good) / 2;
            (fits(starts[first], starts[mid]) ? good : bad) = mid;
        }
        const size_t from = starts[first], end = starts[good];
        const size_t space = text.rfind(' ', end);
        if (space != std::string::npos && space > from) {
            lines.push_back(text.substr(from, space - from));
            first =
                size_t(std::lower_bound(starts.begin(), starts.end(), space + 1) - starts.begin());
        } else {
            lines.push_back(text.substr(from, end - from));
            first = good;
        }
    }
}

tk::PageTransform FitTransform(const tk::Extent& drawn, double width, double height) {
    if (drawn.empty ||
        (drawn.left >= 0 && drawn.top >= 0 && drawn.right <= width && drawn.bottom <= height))
        return {};
    const double left = std::min(0.0, drawn.left), top = std::min(0.0, drawn.top);
    const double scale =
        std::min({1.0, width / (drawn.right - left), height / (drawn.bottom - top)});
    return {scale, (0 - left) * scale, (0 - top) * scale};
}
