#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/SandboxCore.h>
#include <mivo/adnetworks/admob/AdEvent.h>
#include <mivo/adnetworks/admob/AdRequest.h>
#include <mivo/adnetworks/admob/AdmobTypes.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks::admob {

// What the three AdMob ad objects share: their unit, their load state and the
// rule for destroyed objects.
//
// An object lives while its owner holds it or the network still has events for
// it: dropping the handle does not stop its events. `destroy` does: once it
// returns, no handler of the object is running or will run again, and the
// events it still had are dropped (the records keep them as not delivered).
class MIVO_EXPORT AdmobAdObject : public std::enable_shared_from_this<AdmobAdObject> {
public:
    virtual ~AdmobAdObject() = default;
    AdmobAdObject(const AdmobAdObject&) = delete;
    AdmobAdObject& operator=(const AdmobAdObject&) = delete;

    const std::optional<std::string>& unitId() const { return m_unitId; }
    // As the records name it: kind and number, e.g. interstitial#2.
    const std::string& label() const { return m_label; }
    bool isDestroyed() const;

protected:
    AdmobAdObject(std::weak_ptr<SandboxCore> core, std::optional<std::string> unitId, std::string label);

    std::shared_ptr<SandboxCore> core() const { return m_core.lock(); }
    void record(const std::string& call, std::vector<std::string> args = {}) const;
    void note(const std::string& text) const;
    // Runs `work` on the worker thread after `delayMs`, with the object kept alive.
    void later(std::int64_t delayMs, std::function<void()> work);

    // Starts a load: false (with a note) when destroyed or a load is under way.
    bool beginLoad();
    // Schedules the answer of the load just begun.
    void scheduleAnswer(std::function<void(bool filled, const UnitBehaviour&)> answer);
    // The load of a full-screen ad (interstitial, rewarded): recorded as "loadAd"; once
    // answered, the ad is ready (unless destroyed meanwhile) and `loaded` is raised, or
    // `failed` with the network's error.
    void loadFullScreen(const AdRequest& request, AdEvent<EventArgs>& loaded, AdEvent<AdErrorEventArgs>& failed);
    // Recorded as "isLoaded": whether a loaded full-screen ad waits to be shown.
    bool fullScreenLoaded() const;
    // Marks destroyed; false when it already was. Waits for a running handler.
    bool markDestroyed();

    // Calls the handlers of `event` unless the object was destroyed.
    template <class Args>
    void raise(const AdEvent<Args>& event, const std::string& name, const Args& args) {
        std::lock_guard lock(m_mutex);
        const std::string text = m_label + "." + name;
        if (m_destroyed) {
            note(text + " dropped: destroyed");
            return;
        }
        const auto handlers = event.snapshot();
        if (auto c = core()) c->noteEvent(text, !handlers.empty());
        for (const auto& h : handlers) h(args);
    }

    // Held by every delivery; recursive, so a handler may call its own object.
    mutable std::recursive_mutex m_mutex;
    bool m_destroyed = false;
    bool m_loading = false;
    bool m_ready = false;

private:
    std::weak_ptr<SandboxCore> m_core;
    std::optional<std::string> m_unitId;
    std::string m_label;
};

}  // namespace Mivo::sandbox::adnetworks::admob
