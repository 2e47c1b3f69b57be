#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <mivo/Export.h>

// The plain records of the AdMob client: sizes, positions and event arguments.
namespace Mivo::adnetworks::admob {

// A banner size in dp.
struct MIVO_EXPORT AdSize {
    int width = 0;
    int height = 0;
    // The standard banner, 320 by 50.
    static constexpr AdSize banner() { return {320, 50}; }
    bool operator==(const AdSize& o) const { return std::tie(width, height) == std::tie(o.width, o.height); }
    bool operator!=(const AdSize& o) const { return !(*this == o); }
};

enum class AdPosition { Top, Bottom };

// The argument record of events that carry nothing to read.
struct MIVO_EXPORT EventArgs {
    std::string toString() const { return "EventArgs"; }
};

// The argument record of a failure: to load, or (rewarded ads) to show.
struct MIVO_EXPORT AdErrorEventArgs {
    int code = 0;
    std::string message;
    std::string toString() const { return "AdError(code=" + std::to_string(code) + ", message=" + message + ")"; }
};

// What a rewarded ad's player earned.
struct MIVO_EXPORT Reward {
    std::string type;
    int amount = 0;
    std::string toString() const { return "Reward(type=" + type + ", amount=" + std::to_string(amount) + ")"; }
};

// What the start reports: the state of each adapter.
struct MIVO_EXPORT AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
};

struct MIVO_EXPORT InitializationStatus {
    std::vector<AdapterStatus> adapters;
    std::string toString() const {
        std::string out = "InitializationStatus(";
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            if (i > 0) out += ", ";
            out += adapters[i].name + "=" + (adapters[i].ready ? "Ready" : "NotReady");
        }
        return out + ")";
    }
};

}  // namespace Mivo::adnetworks::admob
