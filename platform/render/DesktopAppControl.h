#pragma once

#include <string>

#include <mivo/platform/core/AppControl.h>

namespace Mivo::platform::render {

// The desktop's app control: links go to the system's handler for links (SDL); the
// runner keeps its screen size.
class DesktopAppControl final : public HeadlessAppControl {
public:
    using HeadlessAppControl::HeadlessAppControl;
    bool openUrl(const std::string& url) override;
};

}  // namespace Mivo::platform::render
