#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/SandboxCore.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The sandbox side of a network client, beside the calls its ad code makes:
// how its units behave, what it recorded, and its delivery of events.
class MIVO_EXPORT SandboxNetwork {
public:
    virtual ~SandboxNetwork();
    SandboxNetwork(const SandboxNetwork&) = delete;
    SandboxNetwork& operator=(const SandboxNetwork&) = delete;

    // The ad source name: "TopOn", "Admob" or "Unity".
    const std::string& name() const { return m_core->network(); }

    // Replaces the whole configuration and restarts every unit's draws.
    void configure(SandboxConfig config) { m_core->configure(std::move(config)); }
    // Changes one unit; its stream of draws goes on.
    void setUnit(const std::string& unitId, UnitBehaviour behaviour) { m_core->setUnit(unitId, std::move(behaviour)); }
    SandboxConfig config() const { return m_core->config(); }
    void setPresenter(std::shared_ptr<AdPresenter> presenter) { m_core->setPresenter(std::move(presenter)); }
    std::shared_ptr<AdPresenter> presenter() const { return m_core->presenter(); }

    std::vector<RecordedCall> calls() const { return m_core->recorder().calls(); }
    std::vector<std::string> callTexts() const { return m_core->recorder().callTexts(); }
    std::vector<RecordedEvent> events() const { return m_core->recorder().events(); }
    std::vector<std::string> eventTexts(bool delivered = true) const { return m_core->recorder().eventTexts(delivered); }
    void clearRecords() { m_core->recorder().clear(); }

    // Networks with a worker thread: waits until every event due now has been
    // delivered. A no-op for the network that delivers on the main thread.
    void settle() { m_core->scheduler().settle(); }
    // Events waiting for their time (or, on the main-thread network, for `update`).
    std::size_t pendingEvents() const { return m_core->scheduler().pendingCount(); }
    // Stops delivering for good: what is pending is dropped and the worker is
    // joined. Calls made afterwards are recorded and answered by nothing.
    void shutdown() { m_core->scheduler().shutdown(); }
    bool isShutDown() const { return m_core->scheduler().isShutDown(); }
    // The worker thread that delivers this network's events (none for the
    // network that delivers on the thread that calls its `update`).
    std::thread::id workerThreadId() const { return m_core->scheduler().workerThreadId(); }

protected:
    explicit SandboxNetwork(std::shared_ptr<SandboxCore> core) : m_core(std::move(core)) {}
    SandboxCore& core() const { return *m_core; }
    const std::shared_ptr<SandboxCore>& corePtr() const { return m_core; }

private:
    std::shared_ptr<SandboxCore> m_core;
};

}  // namespace Mivo::sandbox::adnetworks
