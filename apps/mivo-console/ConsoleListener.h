#pragma once

#include <optional>
#include <string>

#include "apps/mivo-console/Transcript.h"
#include <mivo/platform/scene/Component.h>
#include <mivo/advertisement/AdvertListener.h>

namespace console {

// The console's advertisement listener, a component of the console's scene object
// so that the facade's scene-object family finds it there too. Every callback is
// printed and kept: "listener: onAdLoaded levelend_it Interstitial".
class ConsoleListener final : public Mivo::platform::scene::Component, public Mivo::advertisement::AdvertListener {
public:
    explicit ConsoleListener(Transcript& transcript) : m_transcript(transcript) {}

    void onAdLoaded(int type, const std::string& position) override { heard("onAdLoaded", type, position); }
    void onAdShowed(int type, const std::string& position) override { heard("onAdShowed", type, position); }
    void onAdClicked(int type, const std::string& position) override { heard("onAdClicked", type, position); }
    void onAdRewarded(int type, const std::string& position) override { heard("onAdRewarded", type, position); }
    void onAdError(int type, const std::string& position, const std::optional<std::string>& error) override;
    void onAdFinished(int type, const std::string& position) override { heard("onAdFinished", type, position); }

private:
    void heard(const char* callback, int type, const std::string& position);

    Transcript& m_transcript;
};

}  // namespace console
