/*
 * Turns the system's UTC time into local ticks counted from year 1.
 */
#include <mivo/platform/core/Clock.h>

#include <chrono>
#include <ctime>

namespace Mivo::platform {

Ticks SystemClock::now() const {
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    const auto ticks = duration_cast<duration<Ticks, std::ratio<1, kTicksPerSecond>>>(since).count();
    const std::time_t secs = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_gmtoff is in seconds east of UTC: two hours ahead gives 7,200, which adds 72,000,000,000
    // ticks.
    return kUnixEpochTicks + ticks + static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

}  // namespace Mivo::platform
