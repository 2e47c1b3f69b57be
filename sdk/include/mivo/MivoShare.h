#pragma once

#include <optional>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/scene/Component.h>

namespace Mivo {

// The SDK's share button. Placed on an object with a UI button, it connects that
// button on its first frame; a press hands the share text to the host through
// MIVOManager::shareString, every time, with whatever text is set (absent parts
// included). The game sets the text with setShareInfo, or the about panel does.
//
// Registered as "MivoShare", with the operation "onClick"; no scene settings.
class MIVO_EXPORT MivoShare : public Mivo::platform::scene::Component {
public:
    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void start() override;

    // Absent values are taken too: they clear what was set.
    void setShareInfo(const std::optional<std::string>& subject, const std::optional<std::string>& body);
    void onClick();

    const std::optional<std::string>& shareSubject() const { return m_shareSubject; }
    const std::optional<std::string>& shareBody() const { return m_shareBody; }

private:
    static inline const std::string TAG = "MivoShare";

    std::optional<std::string> m_shareSubject;
    std::optional<std::string> m_shareBody;
};

}  // namespace Mivo
