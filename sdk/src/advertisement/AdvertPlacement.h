#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mivo/JsonField.h>
#include "advertisement/AdvertBaseController.h"
#include "advertisement/AdvertControllerFactory.h"
#include "advertisement/AdvertControllerListener.h"
#include <mivo/advertisement/AdvertListener.h>
#include <mivo/advertisement/SceneObjectRef.h>
#include "manager/StateOwners.h"

namespace Mivo::testing {
struct Access;
}  // namespace Mivo::testing

namespace Mivo::advertisement {

// One named advertising slot, served by an ordered list of ad units (one controller
// each). It decides whether the slot may load or show (enabled, run count), asks its
// controllers to load, picks the one that shows by its play model, and relays the
// controllers' events to one listener with its ad type and name.
//
// Made only by the advertisement manager, always through std::make_shared: its
// controllers hear it through a weak reference. Main thread only.
class AdvertPlacement : public AdvertControllerListener, public std::enable_shared_from_this<AdvertPlacement> {
public:
    using ListenerRef = std::weak_ptr<AdvertListener>;

    static constexpr int SHOWTYPE_PRIORITY = 0;
    static constexpr int SHOWTYPE_ROTATE = 1;
    static constexpr int SHOWTYPE_RANDOM = 2;

    AdvertPlacement(int type, std::string position, int showType, int validLaunchTimes, bool ifShow, bool ifDebug);
    ~AdvertPlacement() override = default;

    virtual int ValidLaunchTime() const { return m_validLaunchTimes; }
    // The controller factory: one ad-list entry of the configuration and its source.
    virtual void addAdvertController(const Json& cfgObj, const std::optional<std::string>& source);
    bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    virtual bool isLoaded();
    virtual bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    virtual bool close();

    void onAdLoaded(AdvertBaseController* controller) override;
    void onAdShowed(AdvertBaseController* controller) override;
    void onAdClicked(AdvertBaseController* controller) override;
    void onAdError(AdvertBaseController* controller, const std::optional<std::string>& error) override;
    void onAdFinish(AdvertBaseController* controller) override;
    void onAdRewarded(AdvertBaseController* controller, const std::optional<std::string>& message) final;

    // Read-only views for the facade's callers, tools and tests.
    int type() const { return m_type; }
    const std::string& position() const { return m_position; }
    int showType() const { return m_showType; }
    bool ifShow() const { return m_ifShow; }
    std::size_t controllerCount() const { return m_controllerList.size(); }
    AdvertBaseController* controller(std::size_t index) const {
        return index < m_controllerList.size() ? m_controllerList[index].get() : nullptr;
    }

private:
    friend void Mivo::testing::resetProcessState();
    friend struct Mivo::testing::Access;

    int getNextControllerIndex(int currentIndex) const;
    int CurrentShowIndexByShowType();
    bool internalLoad(const SceneObjectRef& sceneObject, const ListenerRef& listener, bool ifLoadAndShow);
    int getControllerIndex(const AdvertBaseController* controller) const;
    // True when the app has run often enough; else the refusal line of the operation, at type 5.
    bool launchTimeReached(const char* operation) const;
    void log(int type, const std::string& message) const;
    void relay(const std::string& suffix, void (AdvertListener::*callback)(int, const std::string&));
    std::weak_ptr<AdvertControllerListener> self();

    static inline const std::string TAG = "AdvertPlacement adver";
    // The factory in use; tests put a maker of their own controllers here.
    using Maker = AdvertControllerFactory::Result (*)(const std::string&, int, const Json&,
                                                     const std::optional<std::string>&,
                                                     const std::optional<std::string>&, bool);
    static inline Maker m_makeController = &AdvertControllerFactory::make;

    int m_type;
    std::string m_position;
    int m_showType;
    int m_validLaunchTimes;
    bool m_ifShow;
    bool m_ifDebug;
    ListenerRef m_listener;
    int m_lastIndex = -1;
    std::vector<std::unique_ptr<AdvertBaseController>> m_controllerList;
};

}  // namespace Mivo::advertisement
