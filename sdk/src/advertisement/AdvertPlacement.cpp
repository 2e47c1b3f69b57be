/*
 * Gates load and show requests for one ad slot, sends loads to its controllers, picks the one that
 * shows and passes their events on to a single listener. Controllers must first be appended
 * through addAdvertController; with an empty list load, isLoaded and show return false. Both load
 * calls meet in internalLoad, while show goes through isLoaded, takes a start index and walks the
 * list from there. The listener is held weakly, so its owner has to keep it alive to hear
 * anything.
 */
#include "advertisement/AdvertPlacement.h"

#include <mivo/platform/core/Services.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertControllerFactory.h"
#include <mivo/advertisement/AdvertFailureListener.h>
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

AdvertPlacement::AdvertPlacement(int type, std::string position, int showType, int validLaunchTimes, bool ifShow,
                                 bool ifDebug)
    : m_type(type),
      m_position(std::move(position)),
      m_showType(showType),
      m_validLaunchTimes(validLaunchTimes),
      m_ifShow(ifShow),
      m_ifDebug(ifDebug) {}

void AdvertPlacement::log(int type, const std::string& message) const { MIVOUtil::MIVOLog(type, TAG, message); }

// Controllers get a weak reference, so the placement that owns them is not kept alive by them in a
// cycle. shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the object, which also
// rules out a call from the constructor.
std::weak_ptr<AdvertControllerListener> AdvertPlacement::self() {
    return std::static_pointer_cast<AdvertControllerListener>(shared_from_this());
}

// Appends one controller per accepted entry, so the order of the calls becomes the order of
// priority and the meaning of the index stored for rotation. A refused entry is only logged and
// takes no index.
void AdvertPlacement::addAdvertController(const Json& cfgObj, const std::optional<std::string>& source) {
    AdvertManager* manager = AdvertManager::Instance();
    if (MIVOUtil::isNullorEmptyString(source)) {
        log(MIVOUtil::LOG_TYPE_ERROR, "addAdvertController param invalid");
        return;
    }
    // A source for which the manager has no app id is refused before the factory is asked.
    if (manager == nullptr || !manager->getAppId(source)) {
        log(MIVOUtil::LOG_TYPE_ERROR, "addAdvertController not init");
        return;
    }
    auto made = m_makeController(*source, m_type, cfgObj, manager->AppName(), manager->AppDesc(), m_ifDebug);
    switch (made.outcome) {
        case AdvertControllerFactory::Outcome::Made:
            // A null controller is dropped even when the outcome is Made, because the loops over
            // the list dereference its entries without a check.
            if (made.controller) m_controllerList.push_back(std::move(made.controller));
            return;
        case AdvertControllerFactory::Outcome::UnknownType:
            log(MIVOUtil::LOG_TYPE_ERROR, "addAdvertController " + *source + " unknow type " + std::to_string(m_type));
            return;
        case AdvertControllerFactory::Outcome::UnknownSource:
            log(MIVOUtil::LOG_TYPE_ERROR, "addAdvertController unknow source " + *source);
            return;
    }
}

bool AdvertPlacement::launchTimeReached(const char* operation) const {
    // Zero or a negative limit turns the check off. With a limit of 3, the run with count 2 is
    // refused and the run with count 3 passes.
    if (m_validLaunchTimes <= 0 || MIVOUtil::AppRunCount() >= m_validLaunchTimes) return true;
    log(MIVOUtil::LOG_TYPE_INFO, std::string("AdvertPlacement ") + operation + " with invalid launch time, validtime " +
                                     std::to_string(m_validLaunchTimes) + " launchtimes " +
                                     std::to_string(MIVOUtil::AppRunCount()));
    return false;
}

bool AdvertPlacement::internalLoad(const SceneObjectRef& sceneObject, const ListenerRef& listener, bool ifLoadAndShow) {
    if (!m_ifShow) {
        log(MIVOUtil::LOG_TYPE_ERROR, "AdvertPlacement loadAndShow with ifShow false");
        return false;
    }
    if (!launchTimeReached("loadAndShow")) return false;
    if (m_controllerList.empty()) {
        log(MIVOUtil::LOG_TYPE_ERROR, "load no controller ");
        return false;
    }
    // An empty or expired listener leaves the earlier one in place, so a caller may load without
    // one and keep the current receiver.
    if (listener.lock()) m_listener = listener;
    const auto me = self();
    // Every controller is asked, not just the first, so that show has others to fall back on.
    // Their results are ignored: true from this method means the requests were passed on, not that
    // an ad is ready.
    for (auto& c : m_controllerList) {
        if (ifLoadAndShow) {
            c->loadAndShow(sceneObject, me);
        } else {
            c->load(sceneObject, me);
        }
    }
    return true;
}

bool AdvertPlacement::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return internalLoad(sceneObject, listener, false);
}

bool AdvertPlacement::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    return internalLoad(sceneObject, listener, true);
}

bool AdvertPlacement::isLoaded() {
    if (m_controllerList.empty()) {
        log(MIVOUtil::LOG_TYPE_ERROR, "isLoaded no controller ");
        return false;
    }
    // Every controller is asked: asking may start the reload of an expired one.
    bool loaded = false;
    // Loaded() stands to the left of ||, so a true `loaded` cannot short-circuit the call away.
    for (auto& c : m_controllerList) loaded = c->Loaded() || loaded;
    return loaded;
}

// Steps through the list as a ring: with three controllers 0 gives 1, 1 gives 2, and 2 gives 0.
int AdvertPlacement::getNextControllerIndex(int currentIndex) const {
    return currentIndex + 1 < static_cast<int>(m_controllerList.size()) ? currentIndex + 1 : 0;
}

// Yields only the index where show starts looking; that controller may turn out not to be loaded.
// The list must not be empty, which show ensures by calling isLoaded first.
int AdvertPlacement::CurrentShowIndexByShowType() {
    const int count = static_cast<int>(m_controllerList.size());
    if (m_showType == SHOWTYPE_RANDOM) return Mivo::platform::services().random->below(count);
    if (m_showType == SHOWTYPE_ROTATE) {
        const std::string key = MIVOUtil::PREFERENCE_TAG_LASTSHOWINDEX + m_position;
        int current = MIVOUtil::getPreferenceInt(key);
        // The stored index catches up at the start of the next selection.
        if (m_lastIndex >= 0 && m_lastIndex != current) {
            MIVOUtil::setPreferenceInt(key, m_lastIndex);
            current = m_lastIndex;
        }
        // A stored index outside the list, for example 4 after the list has shrunk to three,
        // restarts the rotation at 0.
        if (current >= 0 && current < count) return getNextControllerIndex(current);
        return 0;
    }
    // Priority play and unknown show types start at the first controller.
    return 0;
}

bool AdvertPlacement::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (!m_ifShow) {
        log(MIVOUtil::LOG_TYPE_ERROR, "AdvertPlacement show with ifShow false");
        return false;
    }
    if (!launchTimeReached("show")) return false;
    if (!isLoaded()) {
        log(MIVOUtil::LOG_TYPE_ERROR, "AdvertPlacement show isLoaded false");
        return false;
    }
    if (listener.lock()) m_listener = listener;
    int index = CurrentShowIndexByShowType();
    log(MIVOUtil::LOG_TYPE_DEBUG, "AdvertPlacement show get show index " + std::to_string(index));
    const auto me = self();
    // Tries each controller at most once, wrapping at the end: with three controllers and a start
    // index of 2 the order is 2, 0, 1.
    for (std::size_t tries = 0; tries < m_controllerList.size(); ++tries) {
        AdvertBaseController& c = *m_controllerList[static_cast<std::size_t>(index)];
        if (c.Loaded()) {
            // Recorded before the controller answers, so rotation moves on even if its show
            // returns false.
            m_lastIndex = index;
            return c.show(sceneObject, me);
        }
        log(MIVOUtil::LOG_TYPE_DEBUG, "AdvertPlacement show index " + std::to_string(index) + " Loaded false");
        // A skipped controller is asked to load, so that it may be ready for a later show.
        c.load(sceneObject, me);
        index = getNextControllerIndex(index);
    }
    log(MIVOUtil::LOG_TYPE_ERROR, "AdvertPlacement show isLoaded true but nothing isloaded, maybe some cache timeout");
    return false;
}

bool AdvertPlacement::close() {
    for (auto& c : m_controllerList) c->close();
    return true;
}

int AdvertPlacement::getControllerIndex(const AdvertBaseController* controller) const {
    for (std::size_t i = 0; i < m_controllerList.size(); ++i)
        if (m_controllerList[i]->Equals(controller)) return static_cast<int>(i);
    return -1;
}

void AdvertPlacement::relay(const std::string& suffix, void (AdvertListener::*callback)(int, const std::string&)) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " placement " + m_position + suffix);
    // The locked pointer keeps the listener alive for the length of the callback; with no listener
    // left, only the log line remains.
    if (auto l = m_listener.lock()) ((*l).*callback)(m_type, m_position);
}

void AdvertPlacement::onAdLoaded(AdvertBaseController*) { relay(" onAdLoaded", &AdvertListener::onAdLoaded); }
void AdvertPlacement::onAdShowed(AdvertBaseController*) { relay(" onAdShowed", &AdvertListener::onAdShowed); }
void AdvertPlacement::onAdClicked(AdvertBaseController*) { relay(" onAdClicked", &AdvertListener::onAdClicked); }
void AdvertPlacement::onAdFinish(AdvertBaseController*) { relay(" onAdFinish", &AdvertListener::onAdFinished); }
void AdvertPlacement::onAdRewarded(AdvertBaseController*, const std::optional<std::string>&) {
    relay(" onAdRewarded", &AdvertListener::onAdRewarded);
}

void AdvertPlacement::onAdError(AdvertBaseController* controller, const std::optional<std::string>& error) {
    // The listener's onAdError stays silent: another unit may still serve the slot. A
    // listener that also hears failures is told which unit failed, and at what.
    log(MIVOUtil::LOG_TYPE_ERROR, " placement " + m_position + " onAdError " + error.value_or(""));
    // This shared pointer must outlive `hears`, a raw pointer into the same object. If the
    // listener is gone, the cast of null gives null and the method returns below.
    const auto listener = m_listener.lock();
    auto* hears = dynamic_cast<AdvertFailureListener*>(listener.get());
    if (hears == nullptr || controller == nullptr) return;
    const AdvertFailure failure{controller->source().value_or(""), controller->unitId(), error};
    // Any failed operation other than Show is reported as a load failure.
    if (controller->failedOperation() == AdvertBaseController::FailedOperation::Show) {
        hears->onAdShowFailed(m_type, m_position, failure);
    } else {
        hears->onAdLoadFailed(m_type, m_position, failure);
    }
}

}  // namespace Mivo::advertisement
