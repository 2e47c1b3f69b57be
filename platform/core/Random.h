#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::platform {

// A uniform random integer in [0, n).
class MIVO_EXPORT Random {
public:
    virtual ~Random() = default;
    // Returns 0 when n is 1 or less.
    virtual int below(int n) = 0;
};

// Seeded Mersenne twister; a seed of 0 takes one from the device.
class MIVO_EXPORT StdRandom final : public Random {
public:
    explicit StdRandom(std::uint64_t seed = 0);
    int below(int n) override;

private:
    std::mt19937_64 m_engine;
};

// Plays back a fixed list of values (each reduced modulo n), then repeats it.
class MIVO_EXPORT ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::vector<int> values) : m_values(std::move(values)) {}
    int below(int n) override;

private:
    std::vector<int> m_values;
    std::size_t m_next = 0;
};

}  // namespace Mivo::platform
