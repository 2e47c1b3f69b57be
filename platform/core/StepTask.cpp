/*
 * Steps a task until moveNext returns false, then latches the end.
 */
#include <mivo/platform/core/StepTask.h>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform {

bool StepTask::step() {
    if (m_finished) return false;
    if (!moveNext()) m_finished = true;
    return !m_finished;
}

TaskStatus StepTask::reset() {
    log(LogLevel::Error, "restarting the step-wise task " + name() + " is not supported");
    return TaskStatus::NotSupported;
}

bool FunctionTask::moveNext() {
    // Clears the previous offer, so a step that yields nothing does not repeat an old wait.
    offer(std::monostate{});
    const bool more = m_step(*this);
    ++m_index;
    return more;
}

}  // namespace Mivo::platform
