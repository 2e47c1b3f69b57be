/*
 * Connects the game's ad requests to `MIVOManager`, naming for each a placement, the bridge's
 * scene object and a listener. `awake` settles which bridge is the live one and starts the SDK,
 * then `start` preloads two placements; the banner waits for `RequestBanner`. Plain shows pass
 * their listener directly, while the paced show relies on a component that `pacedSelf` puts on the
 * object. Both ways end in the same interstitial listener.
 */
#include "game/Adcontrol.h"

#include <mivo/platform/scene/SceneObject.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>

namespace game {

using Mivo::MIVOManager;
using Mivo::MIVOUtil;

Mivo::platform::scene::Handle<Adcontrol> Adcontrol::instance;

// The kind goes in front, as in "Interstitial onAdLoaded", because all the listeners log under one
// tag.
void Adcontrol::Listener::line(const std::string& what) const {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, "Adcontrol", m_kind + " " + what);
}

void Adcontrol::Listener::onAdLoaded(int, const std::string&) { line("onAdLoaded"); }
void Adcontrol::Listener::onAdShowed(int, const std::string&) { line("onAdShowed"); }
void Adcontrol::Listener::onAdClicked(int, const std::string&) { line("onAdClicked"); }
void Adcontrol::Listener::onAdRewarded(int, const std::string&) { line("onAdRewarded"); }
void Adcontrol::Listener::onAdError(int, const std::string&, const std::optional<std::string>& error) {
    line("onAdError " + error.value_or(""));
}
void Adcontrol::Listener::onAdFinished(int, const std::string&) { line("onAdFinished"); }

Mivo::platform::scene::Handle<Mivo::platform::scene::SceneObject> Adcontrol::self() const {
    return object() != nullptr ? object()->shared_from_this() : nullptr;
}

// Tests `alive()`, so a bridge whose object is gone gives up its place to the next one created. A
// duplicate removes its object but still runs on to `init`.
void Adcontrol::awake() {
    object()->markPersistent();
    if (!instance.alive()) {
        instance = handleAs<Adcontrol>();
    } else if (!instance.is(this)) {
        // A duplicate (the splash scene loaded again): the first bridge stays.
        object()->remove();
    }
    MIVOManager::init();
}

void Adcontrol::start() {
    MIVOManager::loadAdvertmentIfNot(INTERSTITIAL_PLACEMENT, self(), m_interListener);
    MIVOManager::loadAdvertmentIfNot(REWARDVIDEO_PLACEMENT, self(), m_rewardListener);
}

void Adcontrol::RequestBanner() {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "RequestBanner");
    MIVOManager::loadAdvertmentIfNot(BANNER_PLACEMENT, self(), m_bannerListener);
}

void Adcontrol::RequestInterstitial() {
    MIVOManager::loadAdvertmentIfNot(INTERSTITIAL_PLACEMENT, self(), m_interListener);
}

void Adcontrol::RequestRewardBasedVideo() {
    MIVOManager::loadAdvertmentIfNot(REWARDVIDEO_PLACEMENT, self(), m_rewardListener);
}

void Adcontrol::ShowInterstitial() {
    MIVOManager::showOrLoadAdvertment(INTERSTITIAL_PLACEMENT, self(), m_interListener);
}

// The listener hears of the finish before the next load begins. That load is given `to` itself, so
// its callbacks reach the listener without passing through this component.
void Adcontrol::PacedInterListener::onAdFinished(int t, const std::string& p) {
    if (to) to->onAdFinished(t, p);
    if (object() != nullptr) MIVOManager::loadAdvertmentIfNot(INTERSTITIAL_PLACEMENT, object()->shared_from_this(), to);
}

// Adds the forwarding component on the first paced try and finds it again on later ones; a second
// copy would be a second listener on the same object. Null when the bridge has no object.
Mivo::platform::scene::Handle<Mivo::platform::scene::SceneObject> Adcontrol::pacedSelf() {
    if (object() == nullptr) return nullptr;
    if (object()->getComponent<PacedInterListener>() == nullptr) object()->addComponent<PacedInterListener>().to = m_interListener;
    return self();
}

bool Adcontrol::ShowInterstitialPaced(int level) {
    return MIVOManager::showOrLoadAdvertmentByParam(INTERSTITIAL_PLACEMENT, pacedSelf(), level);
}

void Adcontrol::ShowRewardBasedVideo() {
    MIVOManager::showOrLoadAdvertment(REWARDVIDEO_PLACEMENT, self(), m_rewardListener);
}

}  // namespace game
