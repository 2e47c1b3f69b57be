/*
 * Opens a link through SDL only after the base class has accepted it; a refusal there returns
 * false without reaching the system handler.
 */
#include <mivo/platform/render/DesktopAppControl.h>

#include <SDL.h>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform::render {

bool DesktopAppControl::openUrl(const std::string& url) {
    if (!HeadlessAppControl::openUrl(url)) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        log(LogLevel::Error, "open link " + url + " failed: " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace Mivo::platform::render
