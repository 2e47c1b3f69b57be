#pragma once

#include <memory>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/core/StepTask.h>

namespace Mivo::platform {

// Steps the running tasks once per frame, honouring what each step waits for.
//
// A task's first step runs when it is started; its later steps run in `step`,
// one per frame at most. A task started with an owner stops, silently, once the
// owner is gone (a scene load destroyed it).
class MIVO_EXPORT TaskRunner {
public:
    void start(std::shared_ptr<StepTask> task);
    void start(std::shared_ptr<StepTask> task, std::weak_ptr<const void> owner);
    // Advances every running task whose wait is over; `gameTime` is the frame's time in seconds.
    void step(double gameTime);
    bool isRunning(const StepTask* task) const;
    std::size_t runningCount() const { return m_running.size(); }
    void stop(const StepTask* task);
    void stopAll();
    double gameTime() const { return m_gameTime; }

private:
    struct Running {
        std::shared_ptr<StepTask> task;
        std::weak_ptr<const void> owner;
        bool owned = false;
        double resumeAt = 0;                 // for WaitSeconds
        std::shared_ptr<StepTask> waitingOn; // for WaitTask
    };
    void begin(Running r);
    // Runs one step and records what it waits for; false when the task ended.
    bool advance(Running& r);
    bool ready(const Running& r) const;

    std::vector<Running> m_running;
    double m_gameTime = 0;
};

}  // namespace Mivo::platform
