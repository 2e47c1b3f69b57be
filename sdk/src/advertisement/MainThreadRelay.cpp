/*
 * Wraps posted work with a weak owner token and a shared open flag, both tested when the main
 * queue runs it, so work already queued can still be cancelled.
 */
#include "advertisement/MainThreadRelay.h"

#include <mivo/platform/core/Services.h>

namespace Mivo::advertisement {

void MainThreadRelay::Stream::post(std::function<void()> work) const {
    // A default-constructed stream has no queue and drops its work here.
    if (!m_queue || !work) return;
    m_queue->post([owner = m_owner, open = m_open, work = std::move(work)] {
        // Checked when the work runs, on the main thread, where owners go and streams close.
        if (owner.expired() || !*open) return;
        work();
    });
}

void MainThreadRelay::Stream::close() const {
    if (m_open) *m_open = false;
}

bool MainThreadRelay::Stream::open() const { return m_open && *m_open && !m_owner.expired(); }

MainThreadRelay::MainThreadRelay() : MainThreadRelay(Mivo::platform::services().mainQueue) {}

// newStream() reads m_queue and m_owner, so both must stay declared before m_stream.
MainThreadRelay::MainThreadRelay(std::shared_ptr<Mivo::platform::MainThreadQueue> queue)
    : m_queue(std::move(queue)), m_owner(std::make_shared<int>(0)), m_stream(newStream()) {}

MainThreadRelay::Stream MainThreadRelay::newStream() const {
    Stream s;
    s.m_queue = m_queue;
    s.m_owner = m_owner;
    s.m_open = std::make_shared<bool>(true);
    return s;
}

}  // namespace Mivo::advertisement
