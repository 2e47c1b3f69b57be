/*
 * Turns a configuration text into the process-wide manager state and answers queries from it.
 * readGbConfig checks emptiness, size and syntax in that order, reports mistyped members through
 * checkGbConfig, then stores the document and the members read out of it. A refusal returns false
 * before the state is written, so the previous configuration stays in force. getGBConfigString
 * later looks up top-level members in the stored document.
 */
#include <vector>

#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>

#include "config/MIVOConfigText.h"

namespace Mivo {

using namespace manager;

bool manager::readGbConfig(const std::optional<std::string>& cfgString) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "read gbcfg " + MIVOSecrets::redactConfig(cfgString));
    if (MIVOUtil::isNullorEmptyString(cfgString)) return false;
    if (!MIVOConfigText::fits(cfgString->size(), TAG, "read gbcfg")) return false;

    std::string error;
    std::optional<Json> doc = JsonField::parseObject(*cfgString, &error);
    if (!doc) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "read gbcfg refused: " + error);
        return false;
    }

    // A member of the wrong kind is named and read as absent; the rest of the document
    // is used (one mistyped flag must not cost the channel and every pacing parameter).
    for (const auto& f : checkGbConfig(*doc)) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "read gbcfg " + f + ": read as absent");
    }
    const auto appname = JsonField::text(*doc, "appname");
    const auto appdesc = JsonField::text(*doc, "appdesc");
    const auto channel = JsonField::text(*doc, "channel");
    const auto debug = JsonField::boolean(*doc, "debug");
    const auto uselocal = JsonField::boolean(*doc, "uselocal");

    // The members are read before this line because the move takes the content out of doc.
    managerState().m_gbcfgJson = std::move(doc);
    managerState().m_appname = appname.get();
    managerState().m_appdesc = appdesc.get();
    managerState().m_channel = channel.get();
    // An absent or mistyped flag leaves the earlier value standing, while the three texts above
    // are assigned on every successful read.
    if (debug.ok()) managerState().m_ifDebug = debug.value;
    if (uselocal.ok()) managerState().m_ifLocal = uselocal.value;
    return true;
}

std::vector<std::string> manager::checkGbConfig(const Json& config) {
    std::vector<std::string> faults;
    const auto kindOf = [&](const char* key, bool wrong, const char* kind) {
        // Indexing a const Json with a missing key is undefined, so describe runs only when wrong
        // is true, which implies the member exists. With "debug": [] the fault reads: "debug" is
        // an array, not a boolean.
        if (wrong) faults.push_back(std::string("\"") + key + "\" is " + JsonField::describe(config[key]) + ", not " + kind);
    };
    kindOf("appname", JsonField::text(config, "appname").wrongKind(), "a text");
    kindOf("appdesc", JsonField::text(config, "appdesc").wrongKind(), "a text");
    kindOf("channel", JsonField::text(config, "channel").wrongKind(), "a text");
    kindOf("debug", JsonField::boolean(config, "debug").wrongKind(), "a boolean");
    kindOf("uselocal", JsonField::boolean(config, "uselocal").wrongKind(), "a boolean");
    return faults;
}

ManagerState& manager::managerState() {
    static ManagerState state;
    return state;
}

const std::optional<std::string>& MIVOManager::channel() { return managerState().m_channel; }
bool MIVOManager::ifDebug() { return managerState().m_ifDebug; }
bool MIVOManager::ifLocal() { return managerState().m_ifLocal; }

std::optional<std::string> MIVOManager::getGBConfigString(const std::string& tag) {
    if (!managerState().m_gbcfgJson) return std::nullopt;
    auto it = managerState().m_gbcfgJson->find(tag);
    if (it == managerState().m_gbcfgJson->end() || it->is_null()) return std::nullopt;
    // A text comes back without its quotes; kinds textOf rejects fall through to dump, so true
    // gives "true" and [1, 2] gives "[1,2]".
    const auto text = JsonField::textOf(*it);
    if (text.ok()) return text.value;
    return it->dump();
}

}  // namespace Mivo
