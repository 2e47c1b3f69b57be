#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/adnetworks/video/VideoTypes.h>

namespace Mivo::adnetworks::video {

// Hears the video network's global event stream: every listener hears every
// event, of every placement. Called on the thread that runs the network's
// `update` (the main thread).
class MIVO_EXPORT VideoListener {
public:
    virtual ~VideoListener() = default;
    virtual void onReady(const std::optional<std::string>& placementId) = 0;
    // Carries no placement id.
    virtual void onError(const std::string& message) = 0;
    virtual void onStarted(const std::optional<std::string>& placementId) = 0;
    virtual void onFinished(const std::optional<std::string>& placementId, ShowResult result) = 0;
};

}  // namespace Mivo::adnetworks::video
