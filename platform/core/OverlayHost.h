#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform {

// What an overlay shows. Overlays are layers that platform code (the sandbox ad
// networks) puts above the scene; they survive scene loads and take the pointer
// before the scene does.
struct MIVO_EXPORT OverlayContent {
    enum class Kind { Banner, FullScreen };
    enum class Edge { Bottom, Top };

    Kind kind = Kind::Banner;
    Edge edge = Edge::Bottom;   // where a banner strip sits
    std::string title;
    std::string body;
    std::string closeLabel = "X";
    std::function<void()> onClick;  // the overlay's body was pressed
    std::function<void()> onClose;  // its close button was pressed; the overlay is gone by then
};

using OverlayId = int;

class MIVO_EXPORT OverlayHost {
public:
    virtual ~OverlayHost() = default;
    // Shows an overlay; returns its id (never 0).
    virtual OverlayId show(OverlayContent content) = 0;
    // Takes an overlay away without calling its onClose; false when it was not shown.
    virtual bool close(OverlayId id) = 0;
    virtual bool isShown(OverlayId id) const = 0;
    virtual std::vector<OverlayId> shown() const = 0;
    // The full-screen overlay shown last (the one on top), 0 when none is shown.
    virtual OverlayId topFullScreen() const = 0;
    // Changes the body text of an overlay that is shown (a countdown, say); false
    // when it is not shown or the host cannot change it.
    virtual bool setBody(OverlayId id, const std::string& body) {
        (void)id;
        (void)body;
        return false;
    }
    // What the player does, for tests and scripted runs: presses the close
    // button or the body. False when the overlay is not shown (or has no close button).
    virtual bool pressClose(OverlayId id) = 0;
    virtual bool pressBody(OverlayId id) = 0;
};

// Keeps overlays in a list and draws nothing: the stand-in when no engine runs.
class MIVO_EXPORT RecordingOverlayHost final : public OverlayHost {
public:
    OverlayId show(OverlayContent content) override;
    bool close(OverlayId id) override;
    bool isShown(OverlayId id) const override { return m_shown.count(id) != 0; }
    std::vector<OverlayId> shown() const override;
    OverlayId topFullScreen() const override;
    bool setBody(OverlayId id, const std::string& body) override;
    bool pressClose(OverlayId id) override;
    bool pressBody(OverlayId id) override;
    const OverlayContent* content(OverlayId id) const;

private:
    OverlayId m_next = 1;
    std::map<OverlayId, OverlayContent> m_shown;
};

}  // namespace Mivo::platform
