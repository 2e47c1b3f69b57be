#pragma once

#include <string>
#include <string_view>

namespace platform::ui {

// A text element of the user interface: what it shows.
class Text {
public:
    virtual ~Text() = default;
    virtual void setText(std::string_view text) { m_text = std::string(text); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace platform::ui
