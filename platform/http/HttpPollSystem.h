#pragma once

#include <mivo/Export.h>
#include <mivo/platform/scene/EngineSystem.h>

namespace Mivo::platform::http {

// Polls the wired HTTP client once a frame, before the main-thread queue runs, so the
// requests that ended are complete when the frame's work looks at them. The app adds
// it to its engine.
class MIVO_EXPORT HttpPollSystem final : public scene::EngineSystem {
public:
    void beginFrame(scene::Engine& engine) override;
};

}  // namespace Mivo::platform::http
