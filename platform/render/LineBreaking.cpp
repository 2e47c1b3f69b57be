#include <mivo/platform/render/LineBreaking.h>

#include <mivo/platform/render/FontSet.h>

#include <algorithm>

namespace Mivo::platform::render {
namespace {

bool isWideBreak(std::uint32_t cp) {
    // CJK ideographs, kana, full-width forms: a line may break between any two.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Punctuation that never starts a line (it stays with the character before it), and
// punctuation that never ends one (it stays with the character after it).
bool isClosing(std::uint32_t cp) {
    switch (cp) {
        case '!': case ')': case ',': case '.': case ':': case ';': case '?': case ']': case '}': case '%':
        case 0x2019: case 0x201D: case 0x2026: case 0x2025: case 0x00BB:      // ' " ... .. >>
        case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D:      // 、。〉》」
        case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0x3019:      // 』】〕〗〙
        case 0x301B: case 0x301E: case 0x301F: case 0x30FB: case 0x30FC:      // 〛〞〟・ー
        case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A:      // ！），．：
        case 0xFF1B: case 0xFF1F: case 0xFF3D: case 0xFF5D: case 0xFF05:      // ；？］｝％
            return true;
        default: return false;
    }
}

bool isOpening(std::uint32_t cp) {
    switch (cp) {
        case '(': case '[': case '{':
        case 0x2018: case 0x201C: case 0x00AB:                                // ' " <<
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010:      // 〈《「『【
        case 0x3014: case 0x3016: case 0x3018: case 0x301A: case 0x301D:      // 〔〖〘〚〝
        case 0xFF08: case 0xFF3B: case 0xFF5B:                                // （［｛
            return true;
        default: return false;
    }
}

// Pieces a line may break after: a word with its trailing blank, or one wide character,
// with the punctuation that must not be parted from it.
std::vector<std::string> piecesOf(std::string_view paragraph) {
    std::vector<std::string> pieces;
    std::string piece;
    bool glued = false;  // the piece ends with opening punctuation: what follows joins it
    const auto flush = [&] {
        if (!piece.empty()) pieces.push_back(std::move(piece));
        piece.clear();
        glued = false;
    };
    for (std::uint32_t cp : decodeUtf8(paragraph)) {
        const std::string ch = encodeUtf8(cp);
        if (isClosing(cp)) {
            if (!piece.empty() || pieces.empty()) piece += ch;
            else pieces.back() += ch;
            glued = false;
            if (isWideBreak(cp)) flush();  // a line may end after it
            continue;
        }
        if (isOpening(cp)) {
            if (isWideBreak(cp) && !glued) flush();  // a line may end before it
            piece += ch;
            glued = true;
            continue;
        }
        if (isWideBreak(cp)) {
            if (!glued) flush();
            piece += ch;
            flush();
            continue;
        }
        piece += ch;
        glued = false;
        if (cp == ' ') flush();
    }
    flush();
    return pieces;
}

// A piece wider than the box, cut into runs of characters that each fit (at least one
// character a run, however narrow the box). It is never cut before closing punctuation or
// after opening punctuation: a run holding such a pair may be wider than the box.
std::vector<std::string> cutToWidth(const std::string& piece, float maxWidth, const MeasureText& measure) {
    std::vector<std::string> runs;
    std::string run;
    std::uint32_t last = 0;
    for (std::uint32_t cp : decodeUtf8(piece)) {
        std::string candidate = run + encodeUtf8(cp);
        const bool mayCut = cp != ' ' && !isClosing(cp) && !isOpening(last);
        if (!run.empty() && mayCut && static_cast<float>(measure(candidate)) > maxWidth) {
            runs.push_back(std::move(run));
            run = encodeUtf8(cp);
        } else {
            run = std::move(candidate);
        }
        last = cp;
    }
    if (!run.empty()) runs.push_back(std::move(run));
    return runs;
}

}  // namespace

std::vector<std::string> breakLines(std::string_view text, float maxWidth, const MeasureText& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::vector<std::string> pieces;
        for (std::string& p : piecesOf(paragraph)) {
            if (static_cast<float>(measure(withoutTrailingBlanks(p))) > maxWidth) {
                for (std::string& run : cutToWidth(p, maxWidth, measure)) pieces.push_back(std::move(run));
            } else {
                pieces.push_back(std::move(p));
            }
        }
        std::string line;
        for (const std::string& p : pieces) {
            std::string candidate = line + p;
            if (!line.empty() && static_cast<float>(measure(withoutTrailingBlanks(candidate))) > maxWidth) {
                lines.push_back(withoutTrailingBlanks(std::move(line)));
                line = p;
            } else {
                line = std::move(candidate);
            }
        }
        lines.push_back(withoutTrailingBlanks(std::move(line)));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

FittedText fitText(std::string_view text, float boxWidth, float boxHeight, int pixelSize, const MeasureAt& measure,
                   const LineHeightAt& lineHeight) {
    const int smallest = std::max(1, pixelSize / 2);
    FittedText fitted;
    for (int px = std::max(1, pixelSize);; px = std::max(smallest, std::min(px - 1, px * 15 / 16))) {
        const MeasureText at = [&](const std::string& piece) { return measure(piece, px); };
        fitted.pixelSize = px;
        fitted.lines = breakLines(text, boxWidth, at);
        bool fits = static_cast<float>(lineHeight(px)) * static_cast<float>(fitted.lines.size()) <= boxHeight + 0.5f;
        for (const std::string& line : fitted.lines) fits = fits && static_cast<float>(at(line)) <= boxWidth + 0.5f;
        if (fits || px == smallest) return fitted;
    }
}

}  // namespace Mivo::platform::render
