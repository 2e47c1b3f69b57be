#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Mivo::platform::render {

// The width in pixels of a piece of UTF-8 text, as it would be drawn.
using MeasureText = std::function<int(const std::string&)>;

// Breaks UTF-8 text into the lines drawn in a box `maxWidth` pixels wide: at every "\n",
// after a blank, between two CJK characters, and, for a word wider than the box (an ad
// unit's identifier, a long address), between any two of its characters that the rule
// below lets part (such a line may then be wider than a very narrow box). Closing
// punctuation (。，、！？）」 ...) never starts a line and opening punctuation (（「《 ...)
// never ends one: each goes to the line of the character it belongs to. Blanks at the
// end of a line are dropped; an empty text is one empty line. Malformed UTF-8 reads as
// U+FFFD.
//
// At most `maxLines` lines are made; the text past them is not read, so breaking a text
// costs what its first `maxLines` lines cost, however long it is.
std::vector<std::string> breakLines(std::string_view text, float maxWidth, const MeasureText& measure,
                                    std::size_t maxLines = SIZE_MAX);

// A text laid out to fit a box: the size it is drawn at and its lines.
struct FittedText {
    int pixelSize = 0;
    std::vector<std::string> lines;
    bool cut = false;  // the text held more lines than the box: the last one shown ends in "…"
};
// The width of a piece of text at a pixel size, and the height of a line at one.
using MeasureAt = std::function<int(const std::string&, int pixelSize)>;
using LineHeightAt = std::function<int(int pixelSize)>;

// The text broken into lines at `pixelSize`, or, when those lines are taller or wider than
// the box, at the largest smaller size (down to half of it) at which they fit: a text
// longer in one language than in another keeps to its box in both. A text that does not
// fit even at half the size shows, at that size, the lines the box holds (at least one),
// the last ending in "…"; the rest of it is never laid out, so a text of any length
// costs what one box of lines costs.
FittedText fitText(std::string_view text, float boxWidth, float boxHeight, int pixelSize, const MeasureAt& measure,
                   const LineHeightAt& lineHeight);

}  // namespace Mivo::platform::render
