#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/platform/core/Clock.h>
#include <mivo/JsonField.h>
#include "advertisement/AdvertControllerListener.h"
#include <mivo/advertisement/SceneObjectRef.h>

namespace Mivo::advertisement {

// One ad unit of one network for one ad type: the base of every network controller.
// It keeps the unit's settings, the load state, the two freshness rules (a loaded ad
// expires after "loadSecond" tenths of a millisecond; a unit is loaded again after
// "showTimes" shows), the pending show, the log lines and one analytics event per
// network event. Network controllers override load, Loaded, show, loadAndShow and
// close, and turn each network event into one of the baseOn... operations.
//
// Main thread only. The scene object and the listener are held weakly: a destroyed
// one counts as absent and is never called.
class AdvertBaseController {
public:
    using ListenerRef = std::weak_ptr<AdvertControllerListener>;

    static inline const std::string EVENT_TAG_ADID = "ad-id";
    static inline const std::string EVENT_TAG_NAME = "event-name";
    static inline const std::string EVENT_TAG_VALUE = "event-value";
    static inline const std::string CFG_TAG_ADID = "adid";
    static inline const std::string CFG_TAG_ADLOADSECOND = "loadSecond";
    static inline const std::string CFG_TAG_ADSHOWTIMES = "showTimes";
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_LOADING = 1;
    static constexpr int STATE_LOADED = 2;
    static constexpr int STATE_ERROR = -1;

    // What the network was doing when it reported the last error.
    enum class FailedOperation { Load, Show };

    // Reads "adid" as text, "loadSecond" and "showTimes" as integers (0 when missing
    // or not an integer; the configuration is checked before any controller is made).
    AdvertBaseController(const Json& cfgObj, std::optional<std::string> appName,
                         std::optional<std::string> appDesc, bool ifDebug);
    virtual ~AdvertBaseController() = default;
    AdvertBaseController(const AdvertBaseController&) = delete;
    AdvertBaseController& operator=(const AdvertBaseController&) = delete;

    virtual bool load(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    // The freshness test; an expired ad starts a new load and answers false.
    virtual bool Loaded();
    virtual bool show(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    virtual bool loadAndShow(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    virtual bool close();
    // Same ad type, source and configured unit id (not the test id).
    virtual bool Equals(const AdvertBaseController* controller) const;

    // Read-only views for the placement, tools and tests.
    int state() const { return m_state; }
    int type() const { return m_type; }
    const std::optional<std::string>& source() const { return m_source; }
    int showTimes() const { return m_showTimes; }
    bool sceneObjectStored() const { return m_sceneObject.alive(); }
    // The unit id the network is asked for (the test id in debug mode, when one is set).
    std::optional<std::string> unitId() const { return ID(); }
    // What failed at the last error: a load or a show. A network event that does not say
    // counts as a failed show when the unit held a loaded ad, else as a failed load.
    FailedOperation failedOperation() const { return m_failedOperation; }
    // The unit's "loadSecond" in tenths of a millisecond; 0: a loaded ad never expires.
    int validLoadSeconds() const { return m_validLoadSeconds; }

    // For QA tools: moves the loaded ad's load time back just past "loadSecond", so the
    // next freshness test finds it expired. False, changing nothing, when the unit holds
    // no loaded ad or its ads never expire (no "loadSecond", a banner, a splash).
    bool expireLoadedAd();

protected:
    virtual std::optional<std::string> ID() const;
    virtual bool ifLoadAndShow() const { return m_ifLoadAndShow; }
    virtual void baseOnRequest();
    virtual void baseOnLoaded();
    virtual void baseOnShowed();
    virtual void baseOnClicked();
    virtual void baseOnRewarded(const std::optional<std::string>& message);
    virtual void baseOnError(const std::optional<std::string>& error);
    virtual void baseOnFinish(const std::optional<std::string>& info);
    virtual void baseOnDislike(const std::optional<std::string>& info);
    // baseOnError for a network event that says what failed.
    void baseOnLoadError(const std::optional<std::string>& error);
    void baseOnShowError(const std::optional<std::string>& error);

    // Stores the scene object when it is alive and the listener when one is given.
    void keep(const SceneObjectRef& sceneObject, const ListenerRef& listener);
    std::shared_ptr<AdvertControllerListener> listener() const { return m_listener.lock(); }

    std::optional<std::string> m_controllerName;
    Json m_cfgObj;
    SceneObjectRef m_sceneObject;
    std::optional<std::string> m_appName;
    std::optional<std::string> m_appDesc;
    int m_type = 0;
    std::optional<std::string> m_source;
    std::optional<std::string> m_id;
    std::optional<std::string> m_testid;
    int m_validShowTimes = 0;
    int m_validLoadSeconds = 0;
    bool m_ifDebug = false;
    ListenerRef m_listener;
    bool m_ifLoadAndShow = false;
    // Local time of the last successful load; tick 0 (1 January of year 1) until then.
    Mivo::platform::Ticks m_loadDate = 0;
    int m_showTimes = 0;
    int m_state = STATE_IDLE;

private:
    // Set by baseOnLoadError and baseOnShowError for the baseOnError they call.
    std::optional<FailedOperation> m_failing;
    FailedOperation m_failedOperation = FailedOperation::Load;

    std::string Name() const { return m_controllerName.value_or(""); }
    std::string EventTagName() const;
    void log(int type, const std::string& suffix) const;
    void report(const std::string& eventName, const std::optional<std::optional<std::string>>& value) const;

    static inline const std::string TAG = "AdvertBaseController";
};

}  // namespace Mivo::advertisement
