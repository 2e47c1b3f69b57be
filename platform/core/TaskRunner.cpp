#include <mivo/platform/core/TaskRunner.h>

#include <algorithm>

namespace Mivo::platform {
namespace {
// Game time is a sum of frame times; a wait of 2 s over 120 frames of 1/60 s
// must not miss its frame by a rounding error.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void TaskRunner::start(std::shared_ptr<StepTask> task) {
    Running r;
    r.task = std::move(task);
    begin(std::move(r));
}

void TaskRunner::start(std::shared_ptr<StepTask> task, std::weak_ptr<const void> owner) {
    Running r;
    r.task = std::move(task);
    r.owner = std::move(owner);
    r.owned = true;
    begin(std::move(r));
}

void TaskRunner::begin(Running r) {
    if (!r.task || r.task->finished() || isRunning(r.task.get())) return;
    if (r.owned && r.owner.expired()) return;
    if (!advance(r)) return;
    m_running.push_back(std::move(r));
}

bool TaskRunner::advance(Running& r) {
    r.waitingOn.reset();
    if (!r.task->step()) return false;
    const TaskYield& y = r.task->current();
    if (const auto* secs = std::get_if<WaitSeconds>(&y)) {
        r.resumeAt = m_gameTime + secs->seconds;
    } else if (const auto* wt = std::get_if<WaitTask>(&y)) {
        if (wt->task && !wt->task->finished()) {
            r.waitingOn = wt->task;
            if (!isRunning(wt->task.get())) {
                Running nested;
                nested.task = wt->task;
                nested.owner = r.owner;
                nested.owned = r.owned;
                begin(std::move(nested));
            }
        }
    }
    return true;
}

bool TaskRunner::ready(const Running& r) const {
    const TaskYield& y = r.task->current();
    if (std::holds_alternative<WaitSeconds>(y)) return m_gameTime + kTimeEpsilon >= r.resumeAt;
    if (const auto* until = std::get_if<WaitUntil>(&y)) return !until->condition || until->condition();
    if (std::holds_alternative<WaitTask>(y)) return !r.waitingOn || r.waitingOn->finished();
    return true;
}

void TaskRunner::step(double gameTime) {
    m_gameTime = gameTime;
    // Tasks started during this pass (nested waits) get their first step at once
    // and their next one on the next frame, so only the tasks present now are stepped.
    const std::size_t count = m_running.size();
    std::vector<std::shared_ptr<StepTask>> ended;
    for (std::size_t i = 0; i < count && i < m_running.size(); ++i) {
        Running& r = m_running[i];
        if (r.owned && r.owner.expired()) {
            ended.push_back(r.task);
            continue;
        }
        if (!ready(r)) continue;
        Running copy = r;  // advance may start tasks and grow the vector
        const bool more = advance(copy);
        Running& again = m_running[i];
        again = std::move(copy);
        if (!more) ended.push_back(again.task);
    }
    for (const auto& t : ended) stop(t.get());
}

bool TaskRunner::isRunning(const StepTask* task) const {
    return std::any_of(m_running.begin(), m_running.end(),
                       [&](const Running& r) { return r.task.get() == task; });
}

void TaskRunner::stop(const StepTask* task) {
    std::erase_if(m_running, [&](const Running& r) { return r.task.get() == task; });
}

void TaskRunner::stopAll() { m_running.clear(); }

}  // namespace Mivo::platform
