/*
 * Lists the presented ads until they are dismissed, and tells the network that nobody is watching.
 */
#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>

#include <algorithm>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The control is dropped, since no player will click or close anything.
bool HeadlessPresenter::present(const AdPresentation& ad, std::shared_ptr<AdPresentationControl> control) {
    (void)control;
    std::lock_guard lock(m_mutex);
    m_onScreen.push_back(ad);
    return false;
}

void HeadlessPresenter::dismiss(std::uint64_t presentationId) {
    std::lock_guard lock(m_mutex);
    // An id that is not on screen changes nothing.
    std::erase_if(m_onScreen, [presentationId](const AdPresentation& a) { return a.id == presentationId; });
}

std::vector<AdPresentation> HeadlessPresenter::onScreen() const {
    std::lock_guard lock(m_mutex);
    return m_onScreen;
}

}  // namespace Mivo::sandbox::adnetworks
