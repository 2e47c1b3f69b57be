/*
 * Turns a network's JSON configuration into typed behaviour and back. The read helpers each check
 * one value and write their output only on success, and applyBehaviour uses them to lay an entry's
 * members over an existing behaviour, so members left out keep their value. fromJson builds a
 * whole configuration from the built-in values, while withUnitJson returns a changed copy of an
 * existing one. Faults are gathered under dotted paths instead of stopping at the first, and a
 * single one means no configuration is returned.
 */
#include <mivo/sandbox/adnetworks/SandboxConfig.h>

#include <nlohmann/json.hpp>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {
namespace {

using Json = nlohmann::ordered_json;

// Longer than any ad network would take; keeps every sum of times far from overflow.
constexpr std::int64_t kMaxMs = 86'400'000;

// Collects faults and counts them even when the caller passed no list, so the count alone decides
// whether the input is accepted.
class Faults {
public:
    Faults(std::vector<std::string>* out, std::string prefix) : m_out(out), m_prefix(std::move(prefix)) {}
    void add(const std::string& path, const std::string& what) {
        ++m_count;
        if (m_out) m_out->push_back(m_prefix + path + ": " + what);
    }
    int count() const { return m_count; }

private:
    // Not owned, may be null, and must outlive this object.
    std::vector<std::string>* m_out;
    std::string m_prefix;
    int m_count = 0;
};

// "default" and "fill" give "default.fill"; with an empty path the key stands alone.
std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// true reads as 1 and false as 0, so "fill": false means the same as "fill": 0.
bool readChance(const Json& v, double& out) {
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1.0 : 0.0;
        return true;
    }
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Negating the range test makes NaN fail as well.
    if (!(d >= 0.0 && d <= 1.0)) return false;
    out = d;
    return true;
}

bool readMs(const Json& v, std::int64_t& out) {
    // Only JSON integers pass: 1500 is accepted, 1500.0 is not.
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    if (n < 0 || n > kMaxMs) return false;
    out = n;
    return true;
}

// A single number stands for a range with equal ends: 300 gives {300, 300}, and [200, 500] gives
// {200, 500}.
bool readRange(const Json& v, MsRange& out) {
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (readMs(v, a)) {
        out = {a, a};
        return true;
    }
    // The size is tested before the elements are read, since indexing past the end of a const
    // array is undefined.
    if (!v.is_array() || v.size() != 2 || !readMs(v[0], a) || !readMs(v[1], b) || a > b) return false;
    out = {a, b};
    return true;
}

bool readInt(const Json& v, int& out, int min) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    // The bounds are checked in 64 bits, before the cast narrows the value.
    if (n < min || n > 2'147'483'647) return false;
    out = static_cast<int>(n);
    return true;
}

// A name puts the whole weight on one outcome. In an object, weights left out are 0 and not
// inherited: {"completed": 3, "failed": 1} gives 3, 0, 1 whatever was set before.
bool readOutcome(const Json& v, OutcomeWeights& out) {
    if (v.is_string()) {
        const auto s = v.get<std::string>();
        if (s == "completed") out = {1, 0, 0};
        else if (s == "skipped") out = {0, 1, 0};
        else if (s == "failed") out = {0, 0, 1};
        else return false;
        return true;
    }
    if (!v.is_object() || v.empty()) return false;
    OutcomeWeights w{0, 0, 0};
    for (const auto& [key, value] : v.items()) {
        int* slot = key == "completed" ? &w.completed : key == "skipped" ? &w.skipped : key == "failed" ? &w.failed : nullptr;
        // The cap of a million per weight keeps the sum of the three at 3,000,000 or less, well
        // inside an int.
        if (!slot || !readInt(value, *slot, 0) || *slot > 1'000'000) return false;
    }
    // All-zero weights would leave no outcome to choose.
    if (w.completed + w.skipped + w.failed <= 0) return false;
    out = w;
    return true;
}

// Lays the members of `entry` over `b`; every fault is named, and `b` is only
// trusted when none was found.
void applyBehaviour(const Json& entry, UnitBehaviour& b, const std::string& path, Faults& faults) {
    if (!entry.is_object()) {
        faults.add(path, "must be an object");
        return;
    }
    // The loop goes on after a fault, so one pass reports every bad member of the entry.
    for (const auto& [key, v] : entry.items()) {
        const std::string at = join(path, key);
        bool ok = true;
        // In the text and boolean branches the comma operator makes the assignment count as true,
        // so an empty text or a false value is not taken for a fault.
        if (key == "fill") ok = readChance(v, b.fill);
        else if (key == "click") ok = readChance(v, b.click);
        else if (key == "errorCode") ok = readInt(v, b.errorCode, -2'147'483'647);
        else if (key == "showErrorCode") ok = readInt(v, b.showErrorCode, -2'147'483'647);
        else if (key == "error") ok = v.is_string() && (b.error = v.get<std::string>(), true);
        else if (key == "showError") ok = v.is_string() && (b.showError = v.get<std::string>(), true);
        else if (key == "rewardType") ok = v.is_string() && (b.rewardType = v.get<std::string>(), true);
        else if (key == "rewardAmount") ok = readInt(v, b.rewardAmount, 0);
        else if (key == "latencyMs") ok = readRange(v, b.latencyMs);
        else if (key == "displayMs") ok = readRange(v, b.displayMs);
        else if (key == "refreshMs") ok = readMs(v, b.refreshMs);
        else if (key == "retryMs") ok = readMs(v, b.retryMs);
        else if (key == "outcome") ok = readOutcome(v, b.outcome);
        else if (key == "video") ok = v.is_boolean() && (b.video = v.get<bool>(), true);
        else if (key == "rewarded") ok = v.is_boolean() && (b.rewarded = v.get<bool>(), true);
        else {
            // Reported here and skipped, or the checks below would add a second message about its
            // type.
            faults.add(at, "unknown key");
            continue;
        }
        if (ok) continue;
        // Each message repeats the limits of the reader used above, so the two chains must change
        // together. The last branch covers error, showError and rewardType.
        if (key == "fill" || key == "click") faults.add(at, "must be a boolean or a number from 0 to 1");
        else if (key == "latencyMs" || key == "displayMs")
            faults.add(at, "must be whole milliseconds from 0 to 86400000, or a pair [min, max] of them with min <= max");
        else if (key == "refreshMs" || key == "retryMs") faults.add(at, "must be whole milliseconds from 0 to 86400000");
        else if (key == "outcome")
            faults.add(at, "must be \"completed\", \"skipped\", \"failed\" or an object of non-negative whole weights of them, not all 0");
        else if (key == "rewardAmount") faults.add(at, "must be a whole number of 0 or more");
        else if (key == "video" || key == "rewarded") faults.add(at, "must be a boolean");
        else if (key == "errorCode" || key == "showErrorCode") faults.add(at, "must be a whole number");
        else faults.add(at, "must be a text");
    }
}

// The reverse of readRange: equal ends are written as one number.
Json rangeJson(const MsRange& r) {
    if (r.min == r.max) return r.min;
    return Json::array({r.min, r.max});
}

// Writes the keys applyBehaviour accepts. A new member needs a line here and a branch there, or it
// is lost when a description is read back.
Json behaviourJson(const UnitBehaviour& b) {
    Json j = Json::object();
    j["fill"] = b.fill;
    j["errorCode"] = b.errorCode;
    j["error"] = b.error;
    j["latencyMs"] = rangeJson(b.latencyMs);
    j["displayMs"] = rangeJson(b.displayMs);
    // Weights are written even when a name was read: "skipped" comes out as 0, 1, 0.
    j["outcome"] = Json{{"completed", b.outcome.completed}, {"skipped", b.outcome.skipped}, {"failed", b.outcome.failed}};
    j["click"] = b.click;
    j["showErrorCode"] = b.showErrorCode;
    j["showError"] = b.showError;
    j["refreshMs"] = b.refreshMs;
    j["retryMs"] = b.retryMs;
    j["video"] = b.video;
    // Left out while unset, because reading accepts only a boolean and would refuse null.
    if (b.rewarded) j["rewarded"] = *b.rewarded;
    j["rewardType"] = b.rewardType;
    j["rewardAmount"] = b.rewardAmount;
    return j;
}

}  // namespace

const char* showOutcomeName(ShowOutcome outcome) {
    switch (outcome) {
        case ShowOutcome::Completed: return "completed";
        case ShowOutcome::Skipped: return "skipped";
        case ShowOutcome::Failed: return "failed";
    }
    return "completed";
}

// A unit's entry is complete in itself, so nothing is merged at lookup. The reference leads into
// this configuration and lasts only as long as the entry it names.
const UnitBehaviour& SandboxConfig::behaviourFor(const std::string& unitId) const {
    const auto it = units.find(unitId);
    return it != units.end() ? it->second : defaults;
}

std::optional<SandboxConfig> SandboxConfig::fromJson(std::string_view text, std::vector<std::string>* faults,
                                                     std::string_view where) {
    Faults found(faults, where.empty() ? std::string() : std::string(where) + ".");
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // A fault of the whole document has no path inside it, so the dotted prefix is dropped and
        // the text reads "TopOn section: must be an object".
        Faults whole(faults, "");
        whole.add(where.empty() ? "sandbox configuration" : std::string(where).append(" section"),
                  doc.is_discarded() ? "is not valid JSON" : "must be an object");
        return std::nullopt;
    }
    SandboxConfig config;
    for (const auto& [key, v] : doc.items()) {
        if (key == "seed") {
            // The unsigned test comes first so that seeds above the signed 64-bit maximum are
            // accepted too.
            if (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0))
                config.seed = v.get<std::uint64_t>();
            else
                found.add("seed", "must be a whole number of 0 or more");
        } else if (key != "default" && key != "units") {
            found.add(key, "unknown key");
        }
    }
    // Units lie over the defaults, wherever "default" stands in the document.
    if (doc.contains("default")) applyBehaviour(doc["default"], config.defaults, "default", found);
    if (doc.contains("units")) {
        const Json& units = doc["units"];
        if (!units.is_object()) {
            found.add("units", "must be an object of unit ids");
        } else {
            for (const auto& [id, entry] : units.items()) {
                // Each unit starts from a full copy of the defaults. With a default fill of 0.5, a
                // unit {"click": 1} ends up with fill 0.5 and click 1.
                UnitBehaviour b = config.defaults;
                applyBehaviour(entry, b, "units." + id, found);
                config.units[id] = b;
            }
        }
    }
    if (found.count() > 0) return std::nullopt;
    return config;
}

std::optional<SandboxConfig> SandboxConfig::withUnitJson(const std::string& unitId, std::string_view entry,
                                                         std::vector<std::string>* faults) const {
    Faults found(faults, "");
    const Json doc = Json::parse(entry, nullptr, false);
    if (doc.is_discarded()) {
        found.add("units." + unitId, "is not valid JSON");
        return std::nullopt;
    }
    // Starts from what the unit does now, not from the defaults: a unit with fill 0 that is given
    // {"click": 1} keeps fill 0. A first entry for a unit starts from the defaults.
    UnitBehaviour b = behaviourFor(unitId);
    applyBehaviour(doc, b, "units." + unitId, found);
    if (found.count() > 0) return std::nullopt;
    // This configuration stays unchanged; the caller decides whether to use the copy.
    SandboxConfig next = *this;
    next.units[unitId] = b;
    return next;
}

std::string SandboxConfig::toJson() const {
    Json j = Json::object();
    j["seed"] = seed;
    j["default"] = behaviourJson(defaults);
    j["units"] = Json::object();
    // Units are written with their merged values, so they no longer depend on "default" when read
    // back.
    for (const auto& [id, b] : units) j["units"][id] = behaviourJson(b);
    return j.dump(2);
}

}  // namespace Mivo::sandbox::adnetworks
