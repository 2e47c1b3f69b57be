#include <mivo/platform/render/LineBreaking.h>

#include <mivo/platform/render/FontSet.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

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

// One code point read from UTF-8 at `at`: its value (U+FFFD for a malformed byte, as
// decodeUtf8 reads it) and how many bytes it took.
struct CodePoint {
    std::uint32_t cp = 0;
    std::size_t length = 0;
};

CodePoint readCodePoint(std::string_view s, std::size_t at) {
    const auto b = static_cast<unsigned char>(s[at]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || at + len > s.size()) return {0xFFFD, 1};
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[at + k]);
        if ((c >> 6) != 0x2) return {0xFFFD, 1};
        cp = (cp << 6) | (c & 0x3Fu);
    }
    return {cp, len};
}

// The bytes of `s` as the lines hold them: malformed bytes become U+FFFD.
std::string textOf(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const CodePoint c = readCodePoint(s, i);
        if (c.cp == 0xFFFD && c.length == 1 && static_cast<unsigned char>(s[i]) >= 0x80) out += encodeUtf8(0xFFFD);
        else out.append(s.substr(i, c.length));
        i += c.length;
    }
    return out;
}

// A piece of a paragraph, as a range of its bytes.
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The pieces a line may break after, read from a paragraph one at a time, so that a
// layout which stops early never reads the rest: a word with its trailing blank, or one
// wide character, with the punctuation that must not be parted from it. Every piece is
// a run of the paragraph's bytes, and the pieces follow each other without a gap.
class Pieces {
public:
    explicit Pieces(std::string_view paragraph) : m_text(paragraph) {}

    std::optional<Range> next() {
        while (true) {
            // The last piece flushed still takes the closing marks that follow it, so it
            // is handed out once a new piece has begun or the paragraph has ended.
            if (!m_done.empty() && (m_done.size() > 1 || !curEmpty() || m_at == m_text.size())) {
                const Range r = m_done.front();
                m_done.pop_front();
                return r;
            }
            if (m_at == m_text.size()) {
                flush();
                if (m_done.empty()) return std::nullopt;
                continue;
            }
            const std::size_t from = m_at;
            const CodePoint c = readCodePoint(m_text, m_at);
            m_at += c.length;
            const std::uint32_t cp = c.cp;
            if (isClosing(cp)) {
                if (!curEmpty() || !m_flushedAny) add(from);
                else m_done.back().end = m_at;
                m_glued = false;
                if (isWideBreak(cp)) flush();  // a line may end after it
                continue;
            }
            if (isOpening(cp)) {
                if (isWideBreak(cp) && !m_glued) flush();  // a line may end before it
                add(from);
                m_glued = true;
                continue;
            }
            if (isWideBreak(cp)) {
                if (!m_glued) flush();
                add(from);
                flush();
                continue;
            }
            add(from);
            m_glued = false;
            if (cp == ' ') flush();
        }
    }

private:
    bool curEmpty() const { return m_cur.begin == m_cur.end; }
    // The character read from `from` to m_at joins the piece being built.
    void add(std::size_t from) {
        if (curEmpty()) m_cur.begin = from;
        m_cur.end = m_at;
    }
    void flush() {
        if (!curEmpty()) {
            m_done.push_back(m_cur);
            m_flushedAny = true;
        }
        m_cur = {m_at, m_at};
        m_glued = false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    Range m_cur;
    bool m_glued = false;  // the piece ends with opening punctuation: what follows joins it
    bool m_flushedAny = false;
    std::deque<Range> m_done;
};

// The lines of a text, as they are made: stops taking lines once `maxLines` are made,
// without reading further.
class LineMaker {
public:
    LineMaker(float maxWidth, const MeasureText& measure, std::size_t maxLines)
        : m_maxWidth(maxWidth), m_measure(measure), m_maxLines(maxLines) {}

    bool full() const { return m_lines.size() >= m_maxLines; }

    // Lays out one paragraph (the text between two "\n").
    void paragraph(std::string_view text) {
        Pieces pieces(text);
        m_line.clear();
        while (!full()) {
            const std::optional<Range> r = pieces.next();
            if (!r) break;
            const std::string_view piece = text.substr(r->begin, r->end - r->begin);
            if (!farWiderThanTheBox(piece.size())) {
                std::string whole = textOf(piece);
                if (static_cast<float>(m_measure(withoutTrailingBlanks(whole))) <= m_maxWidth) {
                    place(std::move(whole));
                    continue;
                }
            }
            cutToWidth(piece);
        }
        if (!full()) m_lines.push_back(withoutTrailingBlanks(std::move(m_line)));
    }

    std::vector<std::string> take() { return std::move(m_lines); }

private:
    // A piece far longer than any line is not measured whole: it goes straight to
    // cutToWidth, which measures only as much of it as a line holds (and still gives
    // it whole should it fit after all, a run of zero-width marks).
    bool farWiderThanTheBox(std::size_t bytes) const {
        return static_cast<float>(bytes) > 8.0f * (m_maxWidth + 1.0f) + 64.0f;
    }

    // Adds a piece to the current line, or starts the next line with it.
    void place(std::string piece) {
        std::string candidate = m_line + piece;
        if (!m_line.empty() && static_cast<float>(m_measure(withoutTrailingBlanks(candidate))) > m_maxWidth) {
            m_lines.push_back(withoutTrailingBlanks(std::move(m_line)));
            m_line = std::move(piece);
        } else {
            m_line = std::move(candidate);
        }
    }

    // A piece wider than the box, cut into runs of characters that each fit (at least
    // one character a run, however narrow the box). It is never cut before closing
    // punctuation, before a blank or after opening punctuation: a run holding such a
    // pair may be wider than the box. Each run is the longest that fits, found by
    // doubling and halving its length, so a run costs a few measures of its own length
    // however long the piece is.
    void cutToWidth(std::string_view piece) {
        std::size_t at = 0;
        while (at < piece.size() && !full()) {
            // Byte offsets of the characters from `at`, decoded as far as needed.
            std::vector<std::size_t> ends;  // ends[k]: the end of the run of k + 1 characters
            std::vector<std::uint32_t> cps;
            const auto decodeTo = [&](std::size_t count) {
                while (ends.size() < count) {
                    const std::size_t from = ends.empty() ? at : ends.back();
                    if (from >= piece.size()) return false;
                    const CodePoint c = readCodePoint(piece, from);
                    cps.push_back(c.cp);
                    ends.push_back(from + c.length);
                }
                return true;
            };
            const auto runFits = [&](std::size_t count) {
                return static_cast<float>(m_measure(textOf(piece.substr(at, ends[count - 1] - at)))) <= m_maxWidth;
            };
            // The most characters that fit, at least one.
            std::size_t good = 1;
            std::size_t bad = 0;  // 0: none found too wide yet
            for (std::size_t n = 2;; n *= 2) {
                if (!decodeTo(n)) {
                    n = ends.size();
                    if (n > good && runFits(n)) good = n;
                    else if (n > good) bad = n;
                    break;
                }
                if (!runFits(n)) {
                    bad = n;
                    break;
                }
                good = n;
            }
            while (bad != 0 && bad - good > 1) {
                const std::size_t mid = good + (bad - good) / 2;
                if (runFits(mid)) good = mid;
                else bad = mid;
            }
            // The run ends before the first character after it that may start a run.
            std::size_t count = good;
            while (true) {
                if (!decodeTo(count + 1)) {
                    count = ends.size();
                    break;
                }
                const std::uint32_t cp = cps[count];
                const std::uint32_t last = cps[count - 1];
                if (cp != ' ' && !isClosing(cp) && !isOpening(last)) break;
                ++count;
            }
            place(textOf(piece.substr(at, ends[count - 1] - at)));
            at = ends[count - 1];
        }
    }

    float m_maxWidth;
    const MeasureText& m_measure;
    std::size_t m_maxLines;
    std::vector<std::string> m_lines;
    std::string m_line;
};

}  // namespace

std::vector<std::string> breakLines(std::string_view text, float maxWidth, const MeasureText& measure,
                                    std::size_t maxLines) {
    LineMaker maker(maxWidth, measure, std::max<std::size_t>(1, maxLines));
    std::size_t start = 0;
    while (start <= text.size() && !maker.full()) {
        const std::size_t nl = text.find('\n', start);
        maker.paragraph(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return maker.take();
}

FittedText fitText(std::string_view text, float boxWidth, float boxHeight, int pixelSize, const MeasureAt& measure,
                   const LineHeightAt& lineHeight) {
    const int smallest = std::max(1, pixelSize / 2);
    FittedText fitted;
    for (int px = std::max(1, pixelSize);; px = std::max(smallest, std::min(px - 1, px * 15 / 16))) {
        const MeasureText at = [&](const std::string& piece) { return measure(piece, px); };
        // Only the lines the box holds are made, and one more to tell that there are more.
        const int height = std::max(1, lineHeight(px));
        const auto boxLines = static_cast<std::size_t>(std::max(1.0f, std::floor((boxHeight + 0.5f) / static_cast<float>(height))));
        fitted.pixelSize = px;
        fitted.lines = breakLines(text, boxWidth, at, boxLines + 1);
        bool fits = static_cast<float>(lineHeight(px)) * static_cast<float>(fitted.lines.size()) <= boxHeight + 0.5f;
        for (const std::string& line : fitted.lines) fits = fits && static_cast<float>(at(line)) <= boxWidth + 0.5f;
        if (fits) return fitted;
        if (px != smallest) continue;
        // Too long for the box even at the smallest size: the lines it holds, the last
        // one ending in an ellipsis.
        if (fitted.lines.size() > boxLines) {
            fitted.lines.resize(boxLines);
            fitted.cut = true;
            std::string& last = fitted.lines.back();
            static const std::string kEllipsis = "\xE2\x80\xA6";
            while (!last.empty() && static_cast<float>(at(last + kEllipsis)) > boxWidth + 0.5f) {
                while (!last.empty() && (static_cast<unsigned char>(last.back()) & 0xC0) == 0x80) last.pop_back();
                if (!last.empty()) last.pop_back();
            }
            while (!last.empty() && last.back() == ' ') last.pop_back();
            last += kEllipsis;
        }
        return fitted;
    }
}

}  // namespace Mivo::platform::render
