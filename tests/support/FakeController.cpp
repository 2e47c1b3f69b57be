/*
 * A controller whose overrides count the call and then pass it to the real base, so the base's
 * state and listener logic still run in placement tests. The public fields change only the
 * answers, and `make` stands in for the factory.
 */
#include "tests/support/FakeController.h"

#include "advertisement/AdvertManager.h"

namespace testsupport {

using Mivo::advertisement::AdvertControllerFactory;
using Mivo::advertisement::AdvertManager;

FakeController::FakeController(const Mivo::Json& cfg, int type, std::string source, bool debug)
    : AdvertBaseController(cfg, "app", "desc", debug) {
    m_type = type;
    m_source = std::move(source);
    m_controllerName = "Fake" + *m_source + AdvertManager::getAdTtypeString(type) + "Controller";
}

bool FakeController::load(const Mivo::advertisement::SceneObjectRef& o, const ListenerRef& l) {
    ++loads;
    return AdvertBaseController::load(o, l);
}

bool FakeController::Loaded() {
    // With a count of 2, two reads answer normally and take it to 0, and the third and later ones
    // are false. The default of -1 skips both tests.
    if (expiresAfterReads == 0) return false;
    if (expiresAfterReads > 0) --expiresAfterReads;
    return AdvertBaseController::Loaded() && ready;
}

bool FakeController::show(const Mivo::advertisement::SceneObjectRef& o, const ListenerRef& l) {
    ++shows;
    // The base runs its show even when the refusal is on; only the result changes.
    const bool shown = AdvertBaseController::show(o, l);
    return shown && !refuseShow;
}

bool FakeController::loadAndShow(const Mivo::advertisement::SceneObjectRef& o, const ListenerRef& l) {
    ++loadAndShows;
    return AdvertBaseController::loadAndShow(o, l);
}

bool FakeController::close() {
    ++closes;
    return AdvertBaseController::close();
}

AdvertControllerFactory::Result FakeController::make(const std::string& source, int type, const Mivo::Json& cfg,
                                                     const std::optional<std::string>&,
                                                     const std::optional<std::string>&, bool ifDebug) {
    if (source != "TopOn" && source != "Admob" && source != "Unity")
        return {AdvertControllerFactory::Outcome::UnknownSource, nullptr};
    // A full video is made as an interstitial, so the controller's type and name say interstitial.
    int kind = type == AdvertManager::ADTYPE_FULLVIDEO ? AdvertManager::ADTYPE_INTERSTITIAL : type;
    if (kind != AdvertManager::ADTYPE_BANNER && kind != AdvertManager::ADTYPE_INTERSTITIAL &&
        kind != AdvertManager::ADTYPE_REWARDVIDEO)
        return {AdvertControllerFactory::Outcome::UnknownType, nullptr};
    return {AdvertControllerFactory::Outcome::Made, std::make_unique<FakeController>(cfg, kind, source, ifDebug)};
}

}  // namespace testsupport
