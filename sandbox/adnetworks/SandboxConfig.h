#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <mivo/Export.h>
#include <mivo/sandbox/adnetworks/UnitBehaviour.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {

// One sandbox network's configuration: the behaviour of each unit id it knows,
// the behaviour of every other unit id, and the seed of its draws.
//
// The JSON form (docs/sandbox-networks.md):
//   { "seed": 7, "default": { ...behaviour... }, "units": { "unit id": { ...behaviour... } } }
// A unit's entry lists only what differs from "default".
struct MIVO_EXPORT SandboxConfig {
    std::uint64_t seed = 1;
    UnitBehaviour defaults;
    std::map<std::string, UnitBehaviour> units;

    const UnitBehaviour& behaviourFor(const std::string& unitId) const;

    // The whole description, or absent with every fault named in `faults`
    // (each prefixed with `where`); a faulty description changes nothing.
    static std::optional<SandboxConfig> fromJson(std::string_view text, std::vector<std::string>* faults,
                                                 std::string_view where = "");
    // This configuration with the unit's behaviour changed by a partial entry,
    // laid over what the unit does now; absent with the faults when the entry is faulty.
    std::optional<SandboxConfig> withUnitJson(const std::string& unitId, std::string_view entry,
                                              std::vector<std::string>* faults) const;
    std::string toJson() const;
    bool operator==(const SandboxConfig& o) const { return std::tie(seed, defaults, units) == std::tie(o.seed, o.defaults, o.units); }
    bool operator!=(const SandboxConfig& o) const { return !(*this == o); }
};

}  // namespace Mivo::sandbox::adnetworks
