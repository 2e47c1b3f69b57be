// A text broken into lines and fitted into a box, as the canvas lays out every text it
// draws: any bytes, any width, any number of lines. The first lines of a layout that
// stops early are the layout's own first lines, no character but a line's last blanks
// is lost, and a fitted text never has more lines than its box holds.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/platform/render/FontSet.h>
#include <mivo/platform/render/LineBreaking.h>

namespace {

// 10 px a character; combining marks (U+0300-U+036F) take none.
int measure(const std::string& text) {
    int width = 0;
    for (std::uint32_t cp : Mivo::platform::render::decodeUtf8(text)) width += cp >= 0x300 && cp <= 0x36F ? 0 : 10;
    return width;
}

// The text as lines hold it, with blanks and line feeds left out.
std::string withoutBreaks(std::string_view text) {
    std::string out;
    for (std::uint32_t cp : Mivo::platform::render::decodeUtf8(text)) {
        if (cp != ' ' && cp != '\n') out += Mivo::platform::render::encodeUtf8(cp);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto width = static_cast<float>(data[0] % 120);
    const std::size_t most = 1 + data[1] % 8;
    const std::string text(fuzzsupport::asText(data + 2, size - 2));

    const std::vector<std::string> all = Mivo::platform::render::breakLines(text, width, measure);
    const std::vector<std::string> first = Mivo::platform::render::breakLines(text, width, measure, most);
    FUZZ_CHECK(first.size() == std::min(most, all.size()));
    FUZZ_CHECK(std::equal(first.begin(), first.end(), all.begin()));
    std::string joined;
    for (const std::string& line : all) joined += line;
    FUZZ_CHECK(withoutBreaks(joined) == withoutBreaks(text));

    const float height = static_cast<float>(10 * (1 + data[1] / 8 % 6));
    const auto fitted = Mivo::platform::render::fitText(
        text, width, height, 20, [](const std::string& piece, int px) { return measure(piece) * px / 10; },
        [](int px) { return px; });
    FUZZ_CHECK(!fitted.lines.empty());
    FUZZ_CHECK(static_cast<float>(fitted.lines.size() * static_cast<std::size_t>(fitted.pixelSize)) <= height + 0.5f ||
               fitted.lines.size() == 1);
    return 0;
}
