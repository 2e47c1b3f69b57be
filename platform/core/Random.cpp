/*
 * Gives integers from 0 to n - 1, either from a seeded engine or by cycling through a given list.
 */
#include <mivo/platform/core/Random.h>

namespace Mivo::platform {

StdRandom::StdRandom(std::uint64_t seed)
    : m_engine(seed != 0 ? seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()) {}

int StdRandom::below(int n) {
    if (n <= 1) return 0;
    std::uniform_int_distribution<int> dist(0, n - 1);
    return dist(m_engine);
}

int ScriptedRandom::below(int n) {
    if (n <= 1 || m_values.empty()) return 0;
    const int v = m_values[m_next];
    m_next = (m_next + 1) % m_values.size();
    // The remainder takes the sign of v: -7 % 5 is -2, and adding 5 gives 3.
    const int r = v % n;
    return r < 0 ? r + n : r;
}

}  // namespace Mivo::platform
