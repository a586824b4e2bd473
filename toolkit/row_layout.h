#pragma once
// Where the texts of one list row go. A right-aligned text wider than its cell is never cut: it
// takes the room it needs from the cells on its left, up to the nearest one that holds text
// (which keeps room for at least its ellipsis and a space) and never into an open editor; only a
// text that even all that room cannot hold is drawn smaller, as large as fits. Every other text
// is elided on the right within what is left of its cell. A grid line between two cells shows
// only where no text crosses it.
//
// Widths in, places out: the list measures its texts in their fonts and draws what this returns.

#include <vector>

namespace tk {

// One cell of the row, in pixels, measured in the font its text is drawn in.
struct RowCell {
    int width = 0;         // the column's width
    bool hasText = false;  // an empty text gives way to a spill from its right
    double text = 0;       // the whole text's width
    double ellipsis = 0;   // the ellipsis's width
    int gap = 0;           // a space's width: what keeps a text apart from a spill beside it
    bool alignRight = false;
};

// What a cell's text becomes.
enum class Drawn {
    Nothing,  // no text shows: the cell is empty, has the editor or has no room left
    Whole,    // drawn whole at its own size
    Elided,   // elided on the right to fit room (drawn whole if it fits)
    Shrunk,   // drawn whole at the largest size that fits room
};

struct CellPlace {
    // The room the text is drawn in, from the row's left edge, text margins included. A right-
    // aligned text that spills starts left of its cell.
    int left = 0, right = 0;
    Drawn drawn = Drawn::Nothing;
    int room = 0;           // the text's width limit for Elided and Shrunk, margins taken off
    bool lineAfter = true;  // the grid line at the cell's right edge shows
    bool crossed = false;   // a spilled text crosses the cell's box, its own or one from its right
};

// One place per cell, left to right. margin is the text margin on either side of a text;
// editorColumn is the column of the editor open in this row, or -1.
std::vector<CellPlace> LayOutRow(const std::vector<RowCell>& cells, int margin, int editorColumn);

}  // namespace tk
