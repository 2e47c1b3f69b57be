#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <mivo/Export.h>

namespace Mivo::platform {

class StepTask;

// What a step hands to the task runner: the wait before the next step, or a value.
struct WaitFrame {};                                  // resume on the next frame
struct WaitSeconds { double seconds = 0; };           // resume after this much game time
struct WaitUntil { std::function<bool()> condition; };  // resume on the first frame it holds
struct WaitTask { std::shared_ptr<StepTask> task; };  // run this task, resume when it has finished
using TaskYield = std::variant<std::monostate, WaitFrame, WaitSeconds, WaitUntil, WaitTask, bool>;

enum class TaskStatus { Ok, NotSupported };

// A task the engine resumes step by step on later frames.
//
// A step runs the task's next piece of work and says, through `current()`, what
// it waits for. A finished task never runs again: stepping it does nothing.
// Restarting from the beginning is refused; disposing does nothing.
class MIVO_EXPORT StepTask {
public:
    virtual ~StepTask() = default;

    // Runs the next step; returns true while the task goes on, false once finished.
    bool step();
    bool finished() const { return m_finished; }
    // The value or wait offered by the last step; empty before the first step.
    const TaskYield& current() const { return m_current; }

    // Restarting is not supported: an error line, and NotSupported.
    TaskStatus reset();
    void dispose() {}

    virtual std::string name() const { return "task"; }

protected:
    // One step of the task; returns false when the task has ended.
    virtual bool moveNext() = 0;
    void offer(TaskYield value) { m_current = std::move(value); }

private:
    TaskYield m_current;
    bool m_finished = false;
};

// A task made of a function called once per step until it returns false.
class MIVO_EXPORT FunctionTask final : public StepTask {
public:
    using Step = std::function<bool(FunctionTask&)>;
    explicit FunctionTask(Step step, std::string taskName = "task")
        : m_step(std::move(step)), m_name(std::move(taskName)) {}
    void yield(TaskYield value) { offer(std::move(value)); }
    int stepIndex() const { return m_index; }
    std::string name() const override { return m_name; }

protected:
    bool moveNext() override;

private:
    Step m_step;
    std::string m_name;
    int m_index = 0;
};

}  // namespace Mivo::platform
