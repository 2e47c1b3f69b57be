/*
 * Runs the three sandbox networks as one unit on a shared clock and presenter. A JSON description
 * is split into one section per network, and SandboxConfig checks each section. Only when all of
 * them pass does any network receive its new configuration. A change to a single unit takes the
 * same route, starting from that network's current configuration. Presenter changes and shutdown
 * are passed on to all three networks.
 */
#include <mivo/sandbox/adnetworks/AdNetworks.h>

#include <nlohmann/json.hpp>

#include <mivo/sandbox/adnetworks/HeadlessPresenter.h>
#include <mivo/platform/core/Services.h>
#include <mivo/sandbox/Namespaces.h>

namespace Mivo::sandbox::adnetworks {
namespace {

using Json = nlohmann::ordered_json;

std::shared_ptr<SandboxClock> orSteady(std::shared_ptr<SandboxClock> clock) {
    return clock ? std::move(clock) : std::make_shared<SteadySandboxClock>();
}
std::shared_ptr<AdPresenter> orHeadless(std::shared_ptr<AdPresenter> presenter) {
    return presenter ? std::move(presenter) : std::make_shared<HeadlessPresenter>();
}

// The order matters: configure() fills its list of parsed configurations in this order and then
// hands them out by index.
constexpr const char* kSources[] = {topon::SandboxTopOnSdk::kSourceName, admob::SandboxAdmobSdk::kSourceName,
                                    video::SandboxVideoSdk::kSourceName};

}  // namespace

// Members are initialised in the order the class declares them, so the clock and presenter, with
// null already replaced, exist before the networks that take them.
AdNetworks::AdNetworks(Options options)
    : m_clock(orSteady(std::move(options.clock))),
      m_presenter(orHeadless(std::move(options.presenter))),
      m_topon(m_clock, m_presenter),
      m_admob(m_clock, m_presenter, std::move(options.mainQueue)),
      m_video(m_clock, m_presenter) {}

// Stops all three networks before the first of them is destroyed. After an explicit shutdown()
// this is a second call, so each network's shutdown has to bear being repeated.
AdNetworks::~AdNetworks() { shutdown(); }

// The match is exact and case-sensitive. The pointer leads into this object, so it must not
// outlive it.
SandboxNetwork* AdNetworks::network(std::string_view sourceName) {
    if (sourceName == topon::SandboxTopOnSdk::kSourceName) return &m_topon;
    if (sourceName == admob::SandboxAdmobSdk::kSourceName) return &m_admob;
    if (sourceName == video::SandboxVideoSdk::kSourceName) return &m_video;
    return nullptr;
}

// Null is replaced before the networks see it, so they are handed a presenter in every case.
void AdNetworks::setPresenter(std::shared_ptr<AdPresenter> presenter) {
    m_presenter = orHeadless(std::move(presenter));
    m_topon.setPresenter(m_presenter);
    m_admob.setPresenter(m_presenter);
    m_video.setPresenter(m_presenter);
}

// All or nothing: on any fault the networks keep what they had. Faults are appended to the
// caller's list, which may be null.
bool AdNetworks::configure(std::string_view json, std::vector<std::string>* faults) {
    std::vector<std::string> found;
    const Json doc = Json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        found.push_back(doc.is_discarded() ? "sandbox description: is not valid JSON"
                                           : "sandbox description: must be an object");
        if (faults) faults->insert(faults->end(), found.begin(), found.end());
        return false;
    }
    // Kept as JSON so that it can be copied unchanged into the sections below.
    std::optional<Json> seed;
    for (const auto& [key, value] : doc.items()) {
        if (key == "seed") {
            if (value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0))
                seed = value;
            else
                found.push_back("seed: must be a whole number of 0 or more");
        } else if (key != kSources[0] && key != kSources[1] && key != kSources[2]) {
            found.push_back(key + ": unknown key (the networks are \"TopOn\", \"Admob\" and \"Unity\")");
        }
    }
    std::vector<SandboxConfig> configs;
    for (const char* source : kSources) {
        // A network the description leaves out gets an empty section, which puts it back on the
        // built-in defaults instead of keeping its earlier configuration.
        Json section = doc.contains(source) ? doc[source] : Json::object();
        // With a top seed of 7 and "Admob": {"seed": 3}, Admob gets 3 and the other two get 7. A
        // section that is not an object is left alone, so that fromJson reports it.
        if (section.is_object() && seed && !section.contains("seed")) section["seed"] = *seed;
        auto config = SandboxConfig::fromJson(section.dump(), &found, source);
        if (config) configs.push_back(std::move(*config));
    }
    // A rejected section adds no configuration but does add a fault. Past this check the list
    // therefore holds exactly three entries, and the indexes below are valid.
    if (!found.empty()) {
        if (faults) faults->insert(faults->end(), found.begin(), found.end());
        return false;
    }
    m_topon.configure(std::move(configs[0]));
    m_admob.configure(std::move(configs[1]));
    m_video.configure(std::move(configs[2]));
    return true;
}

bool AdNetworks::configureUnit(std::string_view sourceName, const std::string& unitId, std::string_view entry,
                               std::vector<std::string>* faults) {
    SandboxNetwork* net = network(sourceName);
    if (!net) {
        if (faults) faults->push_back(std::string(sourceName) + ": no such network (\"TopOn\", \"Admob\" or \"Unity\")");
        return false;
    }
    std::vector<std::string> found;
    // Works on a copy of the network's configuration, so a faulty entry leaves the network as it
    // was.
    auto next = net->config().withUnitJson(unitId, entry, &found);
    if (!next) {
        if (faults)
            for (auto& f : found) faults->push_back(std::string(sourceName) + "." + f);
        return false;
    }
    // On success withUnitJson has stored this unit, so at() finds it.
    net->setUnit(unitId, next->units.at(unitId));
    return true;
}

// The result has the shape configure() reads. Each section carries its own seed, so no top one is
// written.
std::string AdNetworks::describe() const {
    Json doc = Json::object();
    doc[topon::SandboxTopOnSdk::kSourceName] = Json::parse(m_topon.config().toJson());
    doc[admob::SandboxAdmobSdk::kSourceName] = Json::parse(m_admob.config().toJson());
    doc[video::SandboxVideoSdk::kSourceName] = Json::parse(m_video.config().toJson());
    return doc.dump(2);
}

// The video network has no part here, because update() delivers its events on the main thread.
void AdNetworks::settle() {
    m_topon.settle();
    m_admob.settle();
}

void AdNetworks::shutdown() {
    m_shutDown = true;
    m_topon.shutdown();
    m_admob.shutdown();
    m_video.shutdown();
}

// The result shares ownership with the wired pointer, so holding it keeps the networks alive.
std::shared_ptr<AdNetworks> wiredSandbox() {
    return std::dynamic_pointer_cast<AdNetworks>(wiredAdNetworks());
}

}  // namespace Mivo::sandbox::adnetworks
