/*
 * Turns a line of UTF-8 text into pieces that one font each can draw, and measures such lines. The
 * constructor settles which font files exist, and font() later opens them on demand and keeps them
 * in a cache keyed by face, size and outline. runs() decodes the line, picks a font for each code
 * point and encodes it back into the current piece, and measure() adds up the widths of those
 * pieces. The cache owns the opened fonts, so a pointer in a Run is borrowed and ends with the
 * FontSet.
 */
#include <mivo/platform/render/FontSet.h>

#include <SDL_ttf.h>

#include <array>
#include <filesystem>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/Log.h>

namespace Mivo::platform::render {
namespace {

// A configured path that is not a regular file is passed over for the candidates, tried in order.
// The error_code overload keeps a failed lookup from throwing; an empty string means nothing was
// found.
std::string firstExisting(const std::optional<std::string>& configured, std::initializer_list<const char*> candidates) {
    std::error_code ec;
    if (configured && std::filesystem::is_regular_file(*configured, ec)) return *configured;
    for (const char* c : candidates) {
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

}  // namespace

// The high bits of the lead byte give the sequence length, and each following byte adds six bits:
// E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D. A sequence cut off by the end of the text
// counts as malformed.
std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence just one byte is skipped, so a good character inside it survives:
        // E4 41 42 gives U+FFFD, then A and B.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

// The value's size picks one to four bytes; 0x4E2D is below 0x10000 and becomes E4 B8 AD.
std::string encodeUtf8(std::uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

FontSet::FontSet(const AppConfig& config) {
    // When SDL_ttf fails to start, the paths stay empty, so usable() is false and font() returns
    // null.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        log(LogLevel::Error, std::string("text: SDL_ttf cannot start: ") + TTF_GetError());
        return;
    }
    m_latinPath = firstExisting(config.get("font_latin"), {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                           "/usr/share/fonts/TTF/DejaVuSans.ttf"});
    m_latinBoldPath = firstExisting(config.get("font_latin_bold"),
                                    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                     "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
    m_cjkPath = firstExisting(config.get("font_cjk"), {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                                       "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc"});
    if (m_latinPath.empty()) log(LogLevel::Warning, "text: no Latin font found (DejaVu Sans); using what is left");
    if (m_cjkPath.empty())
        log(LogLevel::Warning, "text: no Chinese font found (WenQuanYi Micro Hei); Chinese shows as boxes");
    if (!usable()) log(LogLevel::Error, "text: no font found at all; texts are not drawn");
}

FontSet::~FontSet() {
    // Fonts must be closed before TTF_Quit shuts the library down. Null entries are failed opens
    // kept by font().
    for (auto& [key, f] : m_fonts) {
        if (f != nullptr) TTF_CloseFont(f);
    }
    if (TTF_WasInit() != 0) TTF_Quit();
}

TTF_Font* FontSet::font(Face face, int pixelSize, int outline) {
    // The order of these three fallbacks matters: bold becomes regular, Latin then becomes CJK,
    // and a missing CJK ends at Latin, whose path may be empty too.
    if (face == Face::LatinBold && m_latinBoldPath.empty()) face = Face::Latin;
    if (face != Face::Cjk && m_latinPath.empty()) face = Face::Cjk;
    if (face == Face::Cjk && m_cjkPath.empty()) face = Face::Latin;
    const std::string& path = face == Face::Cjk ? m_cjkPath : face == Face::LatinBold ? m_latinBoldPath : m_latinPath;
    if (path.empty()) return nullptr;
    pixelSize = std::max(1, pixelSize);
    // The key holds the face after fallback, so faces sharing a file share a font. The outline is
    // part of it because SDL_ttf stores the outline in the font object.
    const auto key = std::make_tuple(face, pixelSize, outline);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (f == nullptr) {
        log(LogLevel::Error, "text: cannot open font " + path + ": " + TTF_GetError());
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as null as well, so it is tried and logged once per key.
    m_fonts[key] = f;
    return f;
}

std::vector<FontSet::Run> FontSet::runs(std::string_view line, int pixelSize, bool bold, int outline) {
    std::vector<Run> out;
    TTF_Font* latin = font(bold ? Face::LatinBold : Face::Latin, pixelSize, outline);
    TTF_Font* cjk = font(Face::Cjk, pixelSize, outline);
    if (latin == nullptr && cjk == nullptr) return out;
    // Bold Chinese is the regular font with a style set on the shared cached object, so the style
    // must be set on each call or the previous weight would remain.
    if (cjk != nullptr && bold) TTF_SetFontStyle(cjk, TTF_STYLE_BOLD);
    if (cjk != nullptr && !bold) TTF_SetFontStyle(cjk, TTF_STYLE_NORMAL);
    for (std::uint32_t cp : decodeUtf8(line)) {
        TTF_Font* f = latin;
        // Latin keeps a character that neither font has; CJK takes over only for a glyph it can
        // supply.
        if (latin == nullptr || (TTF_GlyphIsProvided32(latin, cp) == 0 && cjk != nullptr && TTF_GlyphIsProvided32(cjk, cp) != 0))
            f = cjk;
        if (f == nullptr) f = latin;
        if (out.empty() || out.back().font != f) out.push_back({f, {}});
        out.back().text += encodeUtf8(cp);
    }
    return out;
}

int FontSet::measure(std::string_view line, int pixelSize, bool bold) {
    int total = 0;
    for (const Run& r : runs(line, pixelSize, bold)) {
        int w = 0;
        int h = 0;
        // A piece that cannot be sized adds nothing, and without a font the width is 0.
        if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

int FontSet::lineHeight(int pixelSize, bool bold) {
    // The height comes from the Latin face or its fallback, even for a line holding Chinese; with
    // no font the pixel size stands in.
    TTF_Font* f = font(bold ? Face::LatinBold : Face::Latin, pixelSize, 0);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

}  // namespace Mivo::platform::render
