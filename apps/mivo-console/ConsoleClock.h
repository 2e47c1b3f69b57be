#pragma once

#include <mivo/platform/core/Clock.h>

namespace console {

// The SDK's clock in the console: moved by the console's frames and jumps and, when
// told to, by every read, so that time passes inside one SDK call (an ad that expires
// between a placement's loaded check and its walk). Main thread only, as the SDK's
// clock is read there only.
class ConsoleClock final : public Mivo::platform::Clock {
public:
    explicit ConsoleClock(Mivo::platform::Ticks start) : m_now(start) {}

    // Each read answers the time, then moves it on by the ticks per read.
    Mivo::platform::Ticks now() const override {
        const Mivo::platform::Ticks t = m_now;
        m_now += m_ticksPerRead;
        m_reads += 1;
        return t;
    }
    void advance(Mivo::platform::Ticks d) { m_now += d; }

    // 0: reads do not move the clock.
    void setTicksPerRead(Mivo::platform::Ticks ticks) { m_ticksPerRead = ticks; }
    Mivo::platform::Ticks ticksPerRead() const { return m_ticksPerRead; }
    long long reads() const { return m_reads; }

private:
    mutable Mivo::platform::Ticks m_now;
    mutable long long m_reads = 0;
    Mivo::platform::Ticks m_ticksPerRead = 0;
};

}  // namespace console
