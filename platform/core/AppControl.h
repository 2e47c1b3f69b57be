#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform {

// What the app can ask of the device: quit, open a link, the screen's size,
// a capture of the screen.
class MIVO_EXPORT AppControl {
public:
    virtual ~AppControl() = default;

    // Asks the app to end after the current frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Hands a link to the system's handler for links. Only http, https, mailto and
    // market links are handed over (a link is scene data: it must not become an
    // option or a local file of the handler); anything else is refused with an
    // error line and false.
    virtual bool openUrl(const std::string& url) = 0;
    // The screen (the window's drawable area on a desktop), in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Asks for a PNG capture of the next drawn frame, at `scale` times the screen's size.
    virtual void captureScreen(const std::string& file, int scale) = 0;
};

// True for the links AppControl::openUrl hands over.
MIVO_EXPORT bool isOpenableUrl(std::string_view url);

// The app control of headless runs and tests: remembers what was asked.
// Opening a link writes an information line "open link " + url.
class MIVO_EXPORT HeadlessAppControl : public AppControl {
public:
    HeadlessAppControl(int width = 540, int height = 960) : m_width(width), m_height(height) {}

    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }
    bool openUrl(const std::string& url) override;
    int screenWidth() const override { return m_width; }
    int screenHeight() const override { return m_height; }
    void captureScreen(const std::string& file, int scale) override;

    void setScreenSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void clearQuit() { m_quit = false; }
    const std::vector<std::string>& openedUrls() const { return m_opened; }
    struct Capture {
        std::string file;
        int scale = 1;
    };
    // Captures asked for and not yet taken by a renderer.
    std::vector<Capture> takeCaptures();

private:
    int m_width;
    int m_height;
    bool m_quit = false;
    std::vector<std::string> m_opened;
    std::vector<Capture> m_captures;
};

}  // namespace Mivo::platform
