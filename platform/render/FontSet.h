#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Mivo::platform {
class AppConfig;
}

namespace Mivo::platform::render {

// The fonts text is drawn with: DejaVu Sans for Latin (and most other
// scripts), WenQuanYi Micro Hei for Chinese, picked per run of characters by
// which font has the glyphs. Fonts are found in the usual Debian places, or
// where the settings "font_latin", "font_latin_bold" and "font_cjk" point. A
// missing font is reported once; text then falls back to the other font, or is
// not drawn when there is none.
class FontSet {
public:
    explicit FontSet(const AppConfig& config);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    bool usable() const { return !m_latinPath.empty() || !m_cjkPath.empty(); }

    // A piece of a line that one font draws.
    struct Run {
        TTF_Font* font = nullptr;
        std::string text;
    };
    // Splits a line into runs for a pixel size; an empty list when no font is usable.
    std::vector<Run> runs(std::string_view line, int pixelSize, bool bold, int outline = 0);
    // The width of a line in pixels.
    int measure(std::string_view line, int pixelSize, bool bold);
    int lineHeight(int pixelSize, bool bold);

    const std::string& latinPath() const { return m_latinPath; }
    const std::string& cjkPath() const { return m_cjkPath; }

private:
    enum class Face { Latin, LatinBold, Cjk };
    TTF_Font* font(Face face, int pixelSize, int outline);

    std::string m_latinPath;
    std::string m_latinBoldPath;
    std::string m_cjkPath;
    std::map<std::tuple<Face, int, int>, TTF_Font*> m_fonts;
};

// Decodes UTF-8, one code point at a time; malformed bytes read as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);
std::string encodeUtf8(std::uint32_t codePoint);

}  // namespace Mivo::platform::render
