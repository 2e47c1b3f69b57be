/*
 * Stands in for a real drawing surface: a drawing call appends one entry to a list, in call order,
 * and nothing is painted. A test hands it to drawing code, reads the entries or just the words
 * back, and clears the list before a pass it wants to see alone. Details an entry has no field for
 * are dropped, such as corner radii, polygon points, image pixels and the lower colour of a
 * gradient.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Canvas.h"

namespace testsupport {

// A canvas that records what is drawn: one entry per call, texts with their words.
class RecordingCanvas final : public platform::scene::Canvas {
public:
    struct Call {
        std::string kind;  // "clear", "rect", "gradient", "rounded", "circle", "polygon", "text", "image"
        platform::scene::RectF rect;
        platform::scene::Color color;
        std::string text;
    };

    // The size is only reported back; shapes outside it are recorded unclipped.
    RecordingCanvas(int width = 720, int height = 1280) : m_width(width), m_height(height) {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void clear(platform::scene::Color c) override { m_calls.push_back({"clear", {}, c, {}}); }
    void fillRect(const platform::scene::RectF& r, platform::scene::Color c) override {
        m_calls.push_back({"rect", r, c, {}});
    }
    // An entry holds one colour, so gradients that differ only at the bottom record the same.
    void fillGradient(const platform::scene::RectF& r, platform::scene::Color top, platform::scene::Color) override {
        m_calls.push_back({"gradient", r, top, {}});
    }
    void fillRoundedRect(const platform::scene::RectF& r, float, platform::scene::Color c) override {
        m_calls.push_back({"rounded", r, c, {}});
    }
    // Shares its kind with fillRoundedRect, so the entry does not tell a flat box from a gradient
    // one.
    void fillRoundedGradient(const platform::scene::RectF& r, float, platform::scene::Color top,
                             platform::scene::Color) override {
        m_calls.push_back({"rounded", r, top, {}});
    }
    // Kept as the square around the circle: centre (50, 40) with radius 10 becomes {40, 30, 20,
    // 20}.
    void fillCircle(platform::scene::Vec2 c, float radius, platform::scene::Color color) override {
        m_calls.push_back({"circle", {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, color, {}});
    }
    void fillPolygon(std::span<const platform::scene::Vec2>, platform::scene::Color c) override {
        m_calls.push_back({"polygon", {}, c, {}});
    }
    void drawText(std::string_view utf8, const platform::scene::RectF& box, const platform::scene::TextStyle& s) override {
        m_calls.push_back({"text", box, s.color, std::string(utf8)});
    }
    void drawImage(const platform::scene::ImagePixels&, const platform::scene::RectF& box) override {
        m_calls.push_back({"image", box, {}, {}});
    }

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
