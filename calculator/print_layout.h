#pragma once
// The arithmetic of the printout: breaking a text into lines that fit a column, and fitting the
// whole printout to the paper.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/extent_graphics.h"
#include "toolkit/graphics.h"

// The lines of text, each of which stays narrower than room as widthOf measures it (trailing
// spaces aside). Lines break after the last space that lets a line fit, the space itself being
// the break; a word too long for a line of its own breaks after its last character that fits,
// and each line takes at least one character. Joined with the spaces they broke at, the lines
// are the text. A text that fits is one line, the empty text too.
std::vector<std::string> WrapText(const std::string& text, double room,
                                  const std::function<double(const std::string&)>& widthOf);

// The transform that brings what was drawn inside a printable area of width x height: none
// when it is inside already; otherwise whatever lies left of or above the origin moves in,
// and the whole is scaled down, never up, until it fits.
tk::PageTransform FitTransform(const tk::Extent& drawn, double width, double height);
