#include "toolkit/row_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace tk {

namespace {

// The leftmost x that a right-aligned text in this column may reach.
int SpillLimit(const std::vector<RowCell>& cells, const std::vector<int>& starts, int margin,
               int editorColumn, int column) {
    for (int c = column - 1; c >= 0; --c) {
        const RowCell& cell = cells[size_t(c)];
        const int start = starts[size_t(c)], end = start + cell.width;
        if (c == editorColumn) return end;
        if (!cell.hasText) continue;
        const double keep = std::min(cell.text, cell.ellipsis);
        return std::min(end, start + 2 * margin + int(std::ceil(keep)) + cell.gap);
    }
    return 0;
}

}  // namespace

std::vector<CellPlace> LayOutRow(const std::vector<RowCell>& cells, int margin, int editorColumn) {
    const int columns = int(cells.size());
    std::vector<int> starts(cells.size());
    for (int c = 1; c < columns; ++c)
        starts[size_t(c)] = starts[size_t(c - 1)] + cells[size_t(c - 1)].width;

    std::vector<CellPlace> places(cells.size());
    int taken = std::numeric_limits<int>::max();  // where the texts on the right begin
    for (int c = columns - 1; c >= 0; --c) {
        const RowCell& cell = cells[size_t(c)];
        CellPlace& place = places[size_t(c)];
        const int start = starts[size_t(c)];
        place.left = start;
        place.right = std::min(start + cell.width, taken);
        if (place.right <= start) {  // wholly covered by a text from the right
            place.left = place.right;
            continue;
        }
        if (c == editorColumn) {  // its editor shows the text
            taken = start;
            continue;
        }
        if (cell.alignRight && cell.hasText) {
            const int need = int(std::ceil(cell.text)) + 2 * margin;
            place.drawn = Drawn::Whole;
            if (need > place.right - start) {
                place.left = std::max(place.right - need,
                                      SpillLimit(cells, starts, margin, editorColumn, c));
                if (need > place.right - place.left) {
                    place.drawn = Drawn::Shrunk;
                    place.room = place.right - place.left - 2 * margin;
                }
            }
        } else {
            const bool besideSpill = place.right < start + cell.width;
            place.room = place.right - place.left - 2 * margin - (besideSpill ? cell.gap : 0);
            if (cell.hasText && place.room > 0) place.drawn = Drawn::Elided;
        }
        taken = std::min(taken, place.left);
    }

    for (int c = 0; c < columns; ++c) {
        const int edge = starts[size_t(c)] + cells[size_t(c)].width;
        CellPlace& place = places[size_t(c)];
        for (int right = c + 1; right < columns; ++right)
            if (places[size_t(right)].left < edge) place.lineAfter = false;
        place.crossed = place.left < starts[size_t(c)] || !place.lineAfter;
    }
    return places;
}

}  // namespace tk
