/*
 * Implements the behaviour that network controllers share. Requests come in through load, show and
 * loadAndShow, which store the scene object and listener and make virtual calls, so a derived
 * class supplies the network work. Results come back through the baseOn... operations, which
 * update the state, then tell the listener where one is due, then report the event. baseOnLoaded
 * restarts both the age and the show count, and the freshness rules in Loaded and baseOnShowed use
 * these to start the next load.
 */
#include "advertisement/AdvertBaseController.h"

#include <mivo/platform/core/Services.h>
#include "report/MIVOEventParams.h"
#include "report/MIVOReport.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

// Leaves m_type, m_source and m_testid at their defaults. A derived class must set the type and
// source before the event tag, Equals and the banner and splash exceptions mean anything.
AdvertBaseController::AdvertBaseController(const Json& cfgObj, std::optional<std::string> appName,
                                           std::optional<std::string> appDesc, bool ifDebug)
    : m_cfgObj(cfgObj),
      m_appName(std::move(appName)),
      m_appDesc(std::move(appDesc)),
      m_id(JsonField::text(cfgObj, CFG_TAG_ADID).get()),
      m_validShowTimes(JsonField::integer(cfgObj, CFG_TAG_ADSHOWTIMES).valueOr(0)),
      m_validLoadSeconds(JsonField::integer(cfgObj, CFG_TAG_ADLOADSECOND).valueOr(0)),
      m_ifDebug(ifDebug) {}

std::optional<std::string> AdvertBaseController::ID() const {
    if (m_ifDebug && m_testid) return m_testid;
    return m_id;
}

std::string AdvertBaseController::EventTagName() const {
    return m_source.value_or("") + "-" + AdvertManager::getAdTtypeString(m_type);
}

void AdvertBaseController::log(int type, const std::string& suffix) const {
    MIVOUtil::MIVOLog(type, TAG, Name() + " ID " + ID().value_or("") + " source " + m_source.value_or("") + suffix);
}

// The outer optional says whether the operation has a detail at all, the inner one whether it was
// given. baseOnError passes its own optional, so an absent error text still reports the event,
// just without a value.
void AdvertBaseController::report(const std::string& eventName,
                                  const std::optional<std::optional<std::string>>& value) const {
    MIVOEventParams params;
    params.add(EVENT_TAG_ADID, ID());
    params.add(EVENT_TAG_NAME, eventName);
    // The detail goes only when the operation has one and it is present.
    if (value && *value) params.add(EVENT_TAG_VALUE, **value);
    MIVOReport::reportEvent(EventTagName(), params);
}

// A dead or empty argument leaves the earlier reference in place, so a call without a listener
// does not detach the current one.
void AdvertBaseController::keep(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    if (sceneObject.alive()) m_sceneObject = sceneObject;
    if (listener.lock()) m_listener = listener;
}

bool AdvertBaseController::load(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " load called");
    keep(sceneObject, listener);
    return true;
}

// With a limit of 5 the load date becomes 6,000 ticks ago, which Loaded() divides to an age of 6,
// past the limit. Going back only 5,000 ticks would give 5, which still counts as fresh. The cast
// comes before the arithmetic so that a large limit does not overflow int.
bool AdvertBaseController::expireLoadedAd() {
    if (m_state != STATE_LOADED || m_validLoadSeconds <= 0) return false;
    if (m_type == AdvertManager::ADTYPE_SPLASH || m_type == AdvertManager::ADTYPE_BANNER) return false;
    // One tenth of a millisecond past the limit: Loaded() counts age in those units.
    m_loadDate = Mivo::platform::services().clock->now() - (static_cast<Mivo::platform::Ticks>(m_validLoadSeconds) + 1) * 1000;
    return true;
}

// Judges age only and does not look at m_state, so true does not prove that an ad is present. A
// unit with a limit that has never loaded still has load date 0, which makes it look long expired
// and starts a load.
bool AdvertBaseController::Loaded() {
    log(MIVOUtil::LOG_TYPE_DEBUG, " isload called");
    if (m_type == AdvertManager::ADTYPE_SPLASH || m_type == AdvertManager::ADTYPE_BANNER) return true;
    if (m_validLoadSeconds <= 0) return true;
    // The age in tenths of a millisecond (1,000 ticks), as the configurations expect.
    const Mivo::platform::Ticks age = (Mivo::platform::services().clock->now() - m_loadDate) / 1000;
    // The division drops the remainder: with a limit of 30, an age of 30,999 ticks gives 30 and
    // passes, while 31,000 gives 31 and reloads.
    if (age <= m_validLoadSeconds) return true;
    log(MIVOUtil::LOG_TYPE_ERROR, " CacheTime touch, reload");
    load(m_sceneObject, m_listener);
    return false;
}

bool AdvertBaseController::show(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " show called");
    keep(sceneObject, listener);
    return Loaded();
}

bool AdvertBaseController::loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " loadandshow called");
    keep(sceneObject, listener);
    // Raised before the calls below, so that a load which completes inside one of them already
    // finds the pending show in baseOnLoaded.
    m_ifLoadAndShow = true;
    if (Loaded()) return show(sceneObject, listener);
    return load(sceneObject, listener);
}

// Drops the scene object but keeps the listener, so later network events are still passed on.
bool AdvertBaseController::close() {
    log(MIVOUtil::LOG_TYPE_DEBUG, " close called");
    m_sceneObject.reset();
    return true;
}

bool AdvertBaseController::Equals(const AdvertBaseController* controller) const {
    if (controller == nullptr) return false;
    return m_type == controller->m_type && m_source == controller->m_source && m_id == controller->m_id;
}

void AdvertBaseController::baseOnRequest() {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnRequest");
    report("request", std::nullopt);
}

// Date, count and state are set before the listener runs, so it sees a loaded unit if it asks or
// shows at once. The pending show is read last: if the listener already got the ad shown,
// baseOnShowed has cleared the flag and no second show follows.
void AdvertBaseController::baseOnLoaded() {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnLoaded ");
    m_loadDate = Mivo::platform::services().clock->now();
    m_showTimes = 0;
    m_state = STATE_LOADED;
    if (auto l = listener()) l->onAdLoaded(this);
    report("onAdReady", std::nullopt);
    if (m_ifLoadAndShow) show(m_sceneObject, m_listener);
}

void AdvertBaseController::baseOnShowed() {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnShowed ");
    m_ifLoadAndShow = false;
    ++m_showTimes;
    if (auto l = listener()) l->onAdShowed(this);
    report("onAdShow", std::nullopt);
    // With a limit of 2, the first show counts 1 and changes nothing; the second counts 2 and
    // starts a load. A limit of 0 turns the rule off. The count returns to 0 in baseOnLoaded, not
    // here.
    if (m_type != AdvertManager::ADTYPE_SPLASH && m_type != AdvertManager::ADTYPE_BANNER && m_validShowTimes >= 1 &&
        m_showTimes >= m_validShowTimes) {
        log(MIVOUtil::LOG_TYPE_DEBUG, " showDate touch, reload");
        load(m_sceneObject, m_listener);
    }
}

void AdvertBaseController::baseOnClicked() {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnClicked ");
    if (auto l = listener()) l->onAdClicked(this);
    report("onAdClick", std::nullopt);
}

void AdvertBaseController::baseOnRewarded(const std::optional<std::string>& message) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnRewarded ");
    if (auto l = listener()) l->onAdRewarded(this, message);
    report("onAdRewarded", std::nullopt);
}

void AdvertBaseController::baseOnError(const std::optional<std::string>& error) {
    log(MIVOUtil::LOG_TYPE_ERROR, " baseOnError " + error.value_or(""));
    // Read before the state changes: the placement asks it while it hears the error.
    m_failedOperation = m_failing.value_or(m_state == STATE_LOADED ? FailedOperation::Show : FailedOperation::Load);
    // The hint holds for one error only; left set, it would decide the outcome of a later plain
    // baseOnError.
    m_failing.reset();
    m_state = STATE_ERROR;
    if (auto l = listener()) l->onAdError(this, error);
    m_ifLoadAndShow = false;
    m_sceneObject.reset();
    report("onAdFailed", error);
}

void AdvertBaseController::baseOnLoadError(const std::optional<std::string>& error) {
    m_failing = FailedOperation::Load;
    baseOnError(error);
}

void AdvertBaseController::baseOnShowError(const std::optional<std::string>& error) {
    m_failing = FailedOperation::Show;
    baseOnError(error);
}

// Ends the pending show and lets go of the scene object, but leaves m_state and the show count as
// they were.
void AdvertBaseController::baseOnFinish(const std::optional<std::string>& info) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnFinish " + info.value_or(""));
    if (auto l = listener()) l->onAdFinish(this);
    m_ifLoadAndShow = false;
    m_sceneObject.reset();
    report("onAdClosed", info);
}

void AdvertBaseController::baseOnDislike(const std::optional<std::string>& info) {
    log(MIVOUtil::LOG_TYPE_DEBUG, " baseOnDislike " + info.value_or(""));
    // Only a dislike that carries information is treated as the end of the ad; without it the
    // listener hears nothing and the scene object stays, though the event is still reported.
    if (info) {
        if (auto l = listener()) l->onAdFinish(this);
        m_sceneObject.reset();
    }
    report("onSelected dislike", info);
}

}  // namespace Mivo::advertisement
