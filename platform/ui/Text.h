#pragma once

#include <string>
#include <string_view>

#include <mivo/Export.h>
#include <mivo/platform/scene/Canvas.h>
#include <mivo/platform/ui/Widget.h>

namespace Mivo::platform::ui {

// A text of the user interface, drawn in its object's rectangle: Latin and
// Chinese glyphs, lines broken at "\n" and wrapped to the width, centred
// vertically. It can also stand alone, outside any scene, holding its text.
//
// Settings: "text", "size" (reference pixels), "color", "bold", "align"
// ("left" | "center" | "right"), "outline", "outlineWidth", "shadow", "shadowOffset".
class MIVO_EXPORT Text : public Widget {
public:
    Text() = default;
    explicit Text(std::string text) : m_text(std::move(text)) {}

    virtual void setText(std::string_view text) { m_text = std::string(text); }
    const std::string& text() const { return m_text; }
    // The operation scene files call.
    void SetText(const std::string& text) { setText(text); }

    scene::TextStyle style;  // sizes in reference pixels

    void configure(scene::ComponentSettings& settings) override;

protected:
    void drawIn(scene::Canvas& canvas, const scene::RectF& rect, float scale) override;

private:
    bool onDisabledButton() const;

    std::string m_text;
};

}  // namespace Mivo::platform::ui
