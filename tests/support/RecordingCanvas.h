/*
 * Turns drawing calls into a list that a test can read back, with nothing painted. Each drawing
 * override appends one entry to a shared vector, so the list keeps the order of drawing. A test
 * draws through the canvas, then reads the entries or just the words, and may empty the list
 * before the next frame.
 */
#pragma once

#include <string>
#include <vector>

#include <mivo/platform/scene/Canvas.h>

namespace testsupport {

// A canvas that records what is drawn: one entry per call, texts with their words.
class RecordingCanvas final : public Mivo::platform::scene::Canvas {
public:
    struct Call {
        std::string kind;  // "clear", "rect", "gradient", "rounded", "circle", "polygon", "text", "image"
        Mivo::platform::scene::RectF rect;
        Mivo::platform::scene::Color color;
        std::string text;
    };

    // The defaults are a portrait canvas, 720 wide and 1280 high; calls outside these bounds are
    // recorded like others.
    RecordingCanvas(int width = 720, int height = 1280) : m_width(width), m_height(height) {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    // Adds an entry like other calls; what was recorded before it stays until reset().
    void clear(Mivo::platform::scene::Color c) override { m_calls.push_back({"clear", {}, c, {}}); }
    void fillRect(const Mivo::platform::scene::RectF& r, Mivo::platform::scene::Color c) override {
        m_calls.push_back({"rect", r, c, {}});
    }
    // The second colour is dropped, so a test can check just the top one.
    void fillGradient(const Mivo::platform::scene::RectF& r, Mivo::platform::scene::Color top, Mivo::platform::scene::Color) override {
        m_calls.push_back({"gradient", r, top, {}});
    }
    void fillRoundedRect(const Mivo::platform::scene::RectF& r, float, Mivo::platform::scene::Color c) override {
        m_calls.push_back({"rounded", r, c, {}});
    }
    // Shares the kind "rounded" with the flat version, so the two look alike in the list.
    void fillRoundedGradient(const Mivo::platform::scene::RectF& r, float, Mivo::platform::scene::Color top,
                             Mivo::platform::scene::Color) override {
        m_calls.push_back({"rounded", r, top, {}});
    }
    // Stored as the square around the circle: centre (50, 40) and radius 10 give {40, 30, 20, 20}.
    void fillCircle(Mivo::platform::scene::Vec2 c, float radius, Mivo::platform::scene::Color color) override {
        m_calls.push_back({"circle", {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, color, {}});
    }
    // The points are not kept, and the rect stays at its default.
    void fillPolygon(Mivo::platform::Span<const Mivo::platform::scene::Vec2>, Mivo::platform::scene::Color c) override {
        m_calls.push_back({"polygon", {}, c, {}});
    }
    void drawText(std::string_view utf8, const Mivo::platform::scene::RectF& box, const Mivo::platform::scene::TextStyle& s) override {
        m_calls.push_back({"text", box, s.color, std::string(utf8)});
    }
    void drawImage(const Mivo::platform::scene::ImagePixels&, const Mivo::platform::scene::RectF& box) override {
        m_calls.push_back({"image", box, {}, {}});
    }

    // Refers to the live list, so later drawing or reset() changes what the caller sees.
    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& c : m_calls) {
            if (c.kind == "text") out.push_back(c.text);
        }
        return out;
    }
    void reset() { m_calls.clear(); }

private:
    int m_width;
    int m_height;
    std::vector<Call> m_calls;
};

}  // namespace testsupport
