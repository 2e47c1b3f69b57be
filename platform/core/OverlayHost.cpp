/*
 * Keeps overlays in a map from id to content and lets a caller press them as a player would. Ids
 * only grow, so the map's order is the order of showing. close removes an overlay silently, while
 * pressClose also runs its callback.
 */
#include <mivo/platform/core/OverlayHost.h>

namespace Mivo::platform {

OverlayId RecordingOverlayHost::show(OverlayContent content) {
    const OverlayId id = m_next++;
    m_shown.emplace(id, std::move(content));
    return id;
}

bool RecordingOverlayHost::close(OverlayId id) { return m_shown.erase(id) != 0; }

std::vector<OverlayId> RecordingOverlayHost::shown() const {
    std::vector<OverlayId> ids;
    for (const auto& [id, content] : m_shown) ids.push_back(id);
    return ids;
}

OverlayId RecordingOverlayHost::topFullScreen() const {
    // Walks from the newest id down: with full-screen 2 and banner 3 shown, the result is 2.
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->second.kind == OverlayContent::Kind::FullScreen) return it->first;
    }
    return 0;
}

bool RecordingOverlayHost::setBody(OverlayId id, const std::string& body) {
    auto it = m_shown.find(id);
    if (it == m_shown.end()) return false;
    it->second.body = body;
    return true;
}

bool RecordingOverlayHost::pressClose(OverlayId id) {
    auto it = m_shown.find(id);
    if (it == m_shown.end() || it->second.kind != OverlayContent::Kind::FullScreen) return false;
    // The overlay goes first, so a callback that shows another one sees a clean state.
    auto onClose = std::move(it->second.onClose);
    // Erasing destroys the content, which is why the callback was moved out first.
    m_shown.erase(it);
    if (onClose) onClose();
    return true;
}

bool RecordingOverlayHost::pressBody(OverlayId id) {
    auto it = m_shown.find(id);
    if (it == m_shown.end()) return false;
    // A copy, since the callback may close this very overlay and destroy the stored function while
    // it runs.
    auto onClick = it->second.onClick;
    if (onClick) onClick();
    return true;
}

// The pointer holds until that overlay is removed; showing or removing others does not move it.
const OverlayContent* RecordingOverlayHost::content(OverlayId id) const {
    auto it = m_shown.find(id);
    return it == m_shown.end() ? nullptr : &it->second;
}

}  // namespace Mivo::platform
