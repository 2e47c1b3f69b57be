#pragma once

#include <cstdint>

#include <mivo/Export.h>

namespace Mivo::platform {

// 100-nanosecond ticks since 00:00 on 1 January of year 1, local time.
using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerMillisecond = 10'000;
// Ticks from 1 January 0001 to 1 January 1970.
inline constexpr Ticks kUnixEpochTicks = 621'355'968'000'000'000;

class MIVO_EXPORT Clock {
public:
    virtual ~Clock() = default;
    virtual Ticks now() const = 0;
};

// The device's local clock.
class MIVO_EXPORT SystemClock final : public Clock {
public:
    Ticks now() const override;
};

// A clock that moves only when told to; tests and tools drive it.
class MIVO_EXPORT ManualClock final : public Clock {
public:
    explicit ManualClock(Ticks start = kUnixEpochTicks) : m_now(start) {}
    Ticks now() const override { return m_now; }
    void set(Ticks t) { m_now = t; }
    void advance(Ticks d) { m_now += d; }
    void advanceSeconds(double s) { m_now += static_cast<Ticks>(s * static_cast<double>(kTicksPerSecond)); }

private:
    Ticks m_now;
};

}  // namespace Mivo::platform
