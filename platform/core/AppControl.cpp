/*
 * Decides which links may be opened, and gives headless runs an app control that records requests
 * instead of acting on them. Opened links pile up in a list, while captures wait until
 * takeCaptures() collects them.
 */
#include <mivo/platform/core/AppControl.h>

#include <algorithm>
#include <array>
#include <cctype>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform {

bool isOpenableUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "market://"};
    const auto hasScheme = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            // Only the link's side is lowered, so the schemes in the table must stay in lower
            // case.
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        }
        return true;
    };
    if (!std::any_of(kSchemes.begin(), kSchemes.end(), hasScheme)) return false;
    // Control characters and blanks never belong in a link handed to another program.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and count
        // as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool HeadlessAppControl::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log(LogLevel::Error, "open link refused, not a web or mail link: \"" + url + "\"");
        return false;
    }
    m_opened.push_back(url);
    log(LogLevel::Info, "open link " + url);
    return true;
}

void HeadlessAppControl::captureScreen(const std::string& file, int scale) {
    // A scale of zero or less becomes 1.
    m_captures.push_back({file, std::max(1, scale)});
}

std::vector<HeadlessAppControl::Capture> HeadlessAppControl::takeCaptures() {
    std::vector<Capture> out;
    // The swap empties the waiting list, so each capture is handed out once.
    out.swap(m_captures);
    return out;
}

}  // namespace Mivo::platform
