#pragma once

#include <cstdint>
#include <random>
#include <string_view>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/UnitBehaviour.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// The seeded stream of draws of one unit id of one network. Each unit has its own
// stream, so what one unit draws does not depend on the calls made for another;
// each draw takes exactly one value, whatever the behaviour says, so changing one
// chance does not shift the draws that follow it. The arithmetic is our own, not
// the standard distributions, so a seed draws the same on every standard library.
class MIVO_EXPORT UnitDice {
public:
    UnitDice(std::uint64_t seed, std::string_view network, std::string_view unitId);

    bool chance(double probability);
    std::int64_t within(const MsRange& range);
    ShowOutcome outcome(const OutcomeWeights& weights);

private:
    std::mt19937_64 m_engine;
};

}  // namespace Mivo::sandbox::adnetworks
