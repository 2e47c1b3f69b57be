#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

// The width in pixels of a piece of UTF-8 text, as it would be drawn.
using MeasureText = std::function<int(const std::string&)>;

// Breaks UTF-8 text into the lines drawn in a box `maxWidth` pixels wide: at every "\n",
// after a blank, between two CJK characters, and, for a word wider than the box (an ad
// unit's identifier, a long address), between any two of its characters. Blanks at the
// end of a line are dropped; an empty text is one empty line.
std::vector<std::string> breakLines(std::string_view text, float maxWidth, const MeasureText& measure);

}  // namespace platform::render
