#include "platform/render/LineBreaking.h"

#include "platform/render/FontSet.h"

namespace platform::render {
namespace {

bool isWideBreak(std::uint32_t cp) {
    // CJK ideographs, kana, full-width forms: a line may break between any two.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Pieces a line may break after: a word with its trailing blank, or one wide character.
std::vector<std::string> piecesOf(std::string_view paragraph) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::uint32_t cp : decodeUtf8(paragraph)) {
        if (isWideBreak(cp)) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
            pieces.push_back(encodeUtf8(cp));
            continue;
        }
        piece += encodeUtf8(cp);
        if (cp == ' ') {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

// A piece wider than the box, cut into runs of characters that each fit (at least one
// character a run, however narrow the box).
std::vector<std::string> cutToWidth(const std::string& piece, float maxWidth, const MeasureText& measure) {
    std::vector<std::string> runs;
    std::string run;
    for (std::uint32_t cp : decodeUtf8(piece)) {
        std::string candidate = run + encodeUtf8(cp);
        if (!run.empty() && cp != ' ' && static_cast<float>(measure(candidate)) > maxWidth) {
            runs.push_back(std::move(run));
            run = encodeUtf8(cp);
        } else {
            run = std::move(candidate);
        }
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

}  // namespace platform::render
