#pragma once

#include <functional>
#include <memory>

#include <mivo/platform/core/MainThreadQueue.h>

namespace Mivo::advertisement {

// Carries a network's callbacks from the thread they arrive on to the main
// thread, through the main-thread queue, in the order they arrived.
//
// Queued work runs only while its owner lives (the relay is a member of the
// controller, so it goes with it) and while the stream it was posted on is
// open: a controller that destroys an ad object closes that object's stream, and
// what the object had already delivered but the main thread had not yet run is
// dropped with it. Nobody is called after it has gone.
class MainThreadRelay {
public:
    // A sequence of work for one owner; copyable, and `post` may be called from
    // any thread. Work of all the streams of one queue runs in posting order.
    class Stream {
    public:
        Stream() = default;
        // Any thread.
        void post(std::function<void()> work) const;
        // Main thread: work of this stream still queued never runs, nor does later work.
        void close() const;
        // Main thread.
        bool open() const;

        // A network event handler that carries the event's argument record to
        // `owner`'s `method` on the main thread (the handler itself may run on any thread).
        template <class Owner, class Args>
        std::function<void(const Args&)> relay(Owner* owner, void (Owner::*method)(const Args&)) const {
            return [stream = *this, owner, method](const Args& args) {
                stream.post([owner, method, args] { (owner->*method)(args); });
            };
        }

    private:
        friend class MainThreadRelay;
        std::shared_ptr<Mivo::platform::MainThreadQueue> m_queue;
        std::weak_ptr<const void> m_owner;
        // Read and written on the main thread only: the queue runs there, and so does close.
        std::shared_ptr<bool> m_open;
    };

    // On the main thread, with the wired main-thread queue.
    MainThreadRelay();
    explicit MainThreadRelay(std::shared_ptr<Mivo::platform::MainThreadQueue> queue);
    MainThreadRelay(const MainThreadRelay&) = delete;
    MainThreadRelay& operator=(const MainThreadRelay&) = delete;

    // The owner's own stream, open as long as the owner lives.
    void post(std::function<void()> work) const { m_stream.post(std::move(work)); }
    const Stream& stream() const { return m_stream; }
    // A stream that can be closed on its own (one per network ad object).
    Stream newStream() const;

private:
    std::shared_ptr<Mivo::platform::MainThreadQueue> m_queue;
    std::shared_ptr<const void> m_owner;
    Stream m_stream;
};

}  // namespace Mivo::advertisement
