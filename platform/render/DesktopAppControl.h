#pragma once

#include <string>

#include "platform/core/AppControl.h"

namespace platform::render {

// The desktop's app control: links go to the system's handler for links (SDL); the
// runner keeps its screen size.
class DesktopAppControl final : public HeadlessAppControl {
public:
    using HeadlessAppControl::HeadlessAppControl;
    bool openUrl(const std::string& url) override;
};

}  // namespace platform::render
