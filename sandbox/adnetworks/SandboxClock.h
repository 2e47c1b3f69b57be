#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The time the sandbox networks count load latency and display time in:
// milliseconds on a line that never runs backwards. Worker threads read it.
class MIVO_EXPORT SandboxClock {
public:
    using Watcher = std::function<void()>;

    virtual ~SandboxClock() = default;
    virtual std::int64_t nowMs() const = 0;
    // A manual clock moves only when told to, so a worker cannot sleep until a
    // deadline on it; it waits until the clock says it moved.
    virtual bool isManual() const = 0;
    // Watchers run after every move of a manual clock; a real clock never calls them.
    virtual std::uint64_t watch(Watcher watcher) {
        (void)watcher;
        return 0;
    }
    // Once this returns, the watcher is not running and never runs again.
    virtual void unwatch(std::uint64_t id) { (void)id; }
};

// Follows the steady clock, counted from the clock's creation.
class MIVO_EXPORT SteadySandboxClock final : public SandboxClock {
public:
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    }
    bool isManual() const override { return false; }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Moves only by `advance`, from any thread; tests and the QA console drive it.
class MIVO_EXPORT ManualSandboxClock final : public SandboxClock {
public:
    std::int64_t nowMs() const override { return m_now.load(); }
    bool isManual() const override { return true; }
    // A negative step is ignored: sandbox time never runs backwards.
    void advance(std::int64_t ms);
    std::uint64_t watch(Watcher watcher) override;
    void unwatch(std::uint64_t id) override;

private:
    std::atomic<std::int64_t> m_now{0};
    // Held while watchers run, so that `unwatch` waits for a running one.
    std::mutex m_mutex;
    std::vector<std::pair<std::uint64_t, Watcher>> m_watchers;
    std::uint64_t m_nextId = 1;
};

}  // namespace Mivo::sandbox::adnetworks
