#pragma once

#include <mutex>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/AdPresenter.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The presenter when there is no window: nobody watches, so every network plays
// its configured outcomes. It keeps what is on screen, for tests and the QA console.
class MIVO_EXPORT HeadlessPresenter final : public AdPresenter {
public:
    bool present(const AdPresentation& ad, std::shared_ptr<AdPresentationControl> control) override;
    void dismiss(std::uint64_t presentationId) override;

    std::vector<AdPresentation> onScreen() const;

private:
    mutable std::mutex m_mutex;
    std::vector<AdPresentation> m_onScreen;
};

}  // namespace Mivo::sandbox::adnetworks
