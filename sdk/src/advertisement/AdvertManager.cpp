/*
 * Builds the advertisement layer from one JSON configuration and keeps its two registries: app ids
 * by network source, and placements by name. getInstance finds the configuration text, parses it
 * and hands the document to libInitByJConfig, which also serves later configurations. That method
 * runs checkConfig over the whole document first, then registers the vendors, then creates the
 * placements and adds their ad units. The placements come last because their units' networks are
 * looked up through the vendor registry. At most one earlier set of placements is kept aside when
 * a new configuration replaces the current one.
 */
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

std::string AdvertManager::getAdTtypeString(int adtype) {
    switch (adtype) {
        case ADTYPE_SPLASH: return "Splash";
        case ADTYPE_BANNER: return "Banner";
        case ADTYPE_INTERSTITIAL: return "Interstitial";
        case ADTYPE_REWARDVIDEO: return "RewardVideo";
        case ADTYPE_FULLVIDEO: return "FullVideo";
        default: return "UnknowType";
    }
}

// The match is exact and case-sensitive, so "banner" gives 1 (Splash), not 2. "Splash" has no test
// of its own and reaches 1 through the fallback, as does the "" that libInitByJConfig passes for a
// missing "type".
int AdvertManager::getPlaceTypeByConfig(const std::string& type) {
    if (type == "Banner") return ADTYPE_BANNER;
    if (type == "Interstitial") return ADTYPE_INTERSTITIAL;
    if (type == "RewardVideo") return ADTYPE_REWARDVIDEO;
    if (type == "FullVideo") return ADTYPE_FULLVIDEO;
    return ADTYPE_SPLASH;
}

// Rotate is 1 and Random is 2; the "" passed for a missing "playModel" ends at 0 like other
// unknown texts.
int AdvertManager::getPlayModelByConfig(const std::string& model) {
    if (model == "Rotate") return 1;
    if (model == "Random") return 2;
    return 0;
}

}  // namespace Mivo::advertisement

// ---------------------------------------------------------------------------
// The instance, the vendor registry and the placements.

#include <mivo/adnetworks/AdNetworkClients.h>
#include <mivo/platform/core/Services.h>
#include <mivo/MIVOManager.h>
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>
#include "config/MIVOConfigText.h"
#include "advertisement/AdvertManagerLog.h"
#include "advertisement/AdvertPlacement.h"

namespace Mivo::advertisement {
namespace {

std::string boolText(bool b) { return b ? "True" : "False"; }

// The longest "adid" a unit may have.
constexpr std::size_t kMaxAdIdBytes = 256;

// Cuts at every bar and keeps empty pieces: "id|key" gives {"id", "key"}, "id|" gives {"id", ""}
// and "" gives {""}. The result therefore holds at least one element, which lets callers read
// index 0 without a size test.
std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

}  // namespace

AdvertManager::AdvertManager(const std::optional<std::string>& appName, const std::optional<std::string>& appDesc,
                             bool ifDebug)
    : m_localPath(Mivo::platform::services().device.dataFolder / LOCALPATHNAME),
      m_appName(appName),
      m_appDesc(appDesc),
      m_ifDebug(ifDebug) {
    // The error_code overload reports a failure through ec instead of throwing, so a folder that
    // cannot be created costs a log line and the manager is still made.
    std::error_code ec;
    std::filesystem::create_directories(m_localPath, ec);
    if (ec) advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "create " + m_localPath.string() + " failed " + ec.message());
}

AdvertManager::~AdvertManager() = default;

// Makes nothing itself: callers get null until getInstance has run, and have to test for it.
AdvertManager* AdvertManager::Instance() {
    if (!m_Instance) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "getInstance return null");
        return nullptr;
    }
    return m_Instance.get();
}

// Every call reads and applies the configuration again, not just the one that makes the instance.
// The instance is returned on every path, so a non-null result does not tell whether a
// configuration was applied. ifDebug counts only on the call that makes the instance; later values
// are ignored.
AdvertManager* AdvertManager::getInstance(const std::optional<std::string>& appName,
                                          const std::optional<std::string>& appDesc, bool ifDebug) {
    if (!m_Instance) {
        std::lock_guard lock(m_instanceLock);
        // The second test, under the lock, keeps a thread that waited here from replacing the
        // instance another thread has just made. The constructor is private, so std::make_unique
        // could not reach it.
        if (!m_Instance) m_Instance.reset(new AdvertManager(appName, appDesc, ifDebug));
    }
    AdvertManager& self = *m_Instance;
    // An absent name or description leaves the earlier one in place. Both are set before the
    // configuration is applied, so units made from it can already read them.
    if (appName) self.m_appName = appName;
    if (appDesc) self.m_appDesc = appDesc;

    // A text over the size bound is refused with its own line, before it is read whole.
    const std::optional<std::string> stored = MIVOUtil::getPreferenceString(MIVOUtil::PREFERENCE_TAG_ADCONFIG);
    std::optional<std::string> text = stored;
    // An absent and an empty stored copy are treated alike: both fall back to the packaged asset.
    // A stored copy that is too large does not fall back; the call ends with no configuration
    // applied.
    if (MIVOUtil::isNullorEmptyString(stored)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_DEBUG, "getPreferenceString from Resources");
        text = MIVOConfigText::asset("adcfg.json", TAG);
        if (!text) return &self;
    } else if (!MIVOConfigText::fits(stored->size(), TAG, "stored adconfig")) {
        return &self;
    }
    if (MIVOUtil::isNullorEmptyString(text)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "Init config can not find config");
        return &self;
    }
    // The text passes through redactConfig before it is logged, because a configuration can hold
    // app keys.
    advertManagerLog(MIVOUtil::LOG_TYPE_DEBUG, "Init config by " + MIVOSecrets::redactConfig(text));
    std::string error;
    const std::optional<Json> doc = JsonField::parseObject(*text, &error);
    if (!doc) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "Init config refused: " + error);
        return &self;
    }
    // The answer is not looked at here; libInitByJConfig writes its own lines when it refuses.
    self.libInitByJConfig(&*doc);
    return &self;
}

// A name already in the list returns the existing placement and ignores the other arguments. So if
// two "placeList" entries are both named "a", the first as Banner and the second as RewardVideo,
// there is one Banner placement, and libInitByJConfig adds the ads of both entries to it.
std::shared_ptr<AdvertPlacement> AdvertManager::createPlacement(int type, const std::optional<std::string>& position,
                                                                int showType, int validLaunchTimes, bool ifShow) {
    if (MIVOUtil::isNullorEmptyString(position)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "createPlacement param error ");
        return nullptr;
    }
    auto it = m_placementList.find(*position);
    if (it != m_placementList.end()) return it->second;
    auto placement = std::make_shared<AdvertPlacement>(type, *position, showType, validLaunchTimes, ifShow, m_ifDebug);
    m_placementList.emplace(*position, placement);
    return placement;
}

// An empty name is logged, but an unknown one gives null without a line, so the callers report a
// missing placement in their own words.
std::shared_ptr<AdvertPlacement> AdvertManager::getPlacement(const std::optional<std::string>& position) {
    if (MIVOUtil::isNullorEmptyString(position)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "createPlacement param error ");
        return nullptr;
    }
    auto it = m_placementList.find(*position);
    return it == m_placementList.end() ? nullptr : it->second;
}

std::optional<std::string> AdvertManager::getAppId(const std::optional<std::string>& source) {
    if (!source) return std::nullopt;
    auto it = m_vendorList.find(*source);
    if (it == m_vendorList.end()) return std::nullopt;
    return it->second;  // none for a vendor registered without an app id
}

// Starts a network unless notinit is set, then records its app id. With notinit the source is
// registered without any network call. The key is remembered before the first line is written, so
// the order of the two steps matters to what the masking knows.
void AdvertManager::initVendorByAppID(const std::optional<std::string>& source, const std::optional<std::string>& appId,
                                      bool notinit) {
    // TopOn's app key is a secret: remembered for the tools that show the calls a
    // network received, and masked in the lines below.
    if (source == ADSOURCE_TOPON) {
        const std::vector<std::string> fields = splitBars(appId.value_or(""));
        if (fields.size() > 1) MIVOSecrets::remember(fields[1]);
    }
    advertManagerLog(MIVOUtil::LOG_TYPE_DEBUG, "initVendor source " + source.value_or("") + " appId " +
                                                   MIVOSecrets::maskAppId(appId.value_or("")) + " notinit " +
                                                   boolText(notinit));
    // This test comes before any use of *source, which would be undefined on an absent source.
    if (MIVOUtil::isNullorEmptyString(source)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "initVendor error source");
        return;
    }
    if (!notinit) {
        const auto wired = Mivo::adnetworks::wiredAdNetworks();
        auto& networks = *wired;
        if (*source == ADSOURCE_TOPON && appId.value_or("").find('|') == std::string::npos) {
            // TopOn starts with an app id and an app key; without both it cannot start, and
            // a network that is not started must not get placements.
            advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "initVendor TopOn appid " + appId.value_or("") +
                                                           " holds no \"|\" and app key: not started, not registered");
            // Erasing also drops a registration left by an earlier configuration, so getAppId
            // stops answering for TopOn.
            m_vendorList.erase(*source);
            return;
        }
        if (*source == ADSOURCE_TOPON) {
            // The bar test above guarantees at least two fields here. "id|key" starts with id "id"
            // and key "key"; in "id|key|x" the third field is not used.
            const std::vector<std::string> fields = splitBars(appId.value_or(""));
            const std::optional<std::string> topOnId = fields[0];
            const std::optional<std::string> topOnKey =
                fields.size() > 1 ? std::optional<std::string>(fields[1]) : std::nullopt;
            const std::optional<std::string>& channel = MIVOManager::channel();
            // Channel and debug flag are set before initSDK so that they are in place when the SDK
            // starts.
            networks.topon().setChannel(channel);
            networks.topon().setLogDebug(m_ifDebug);
            networks.topon().initSDK(topOnId, topOnKey);
            advertManagerLog(MIVOUtil::LOG_TYPE_DEBUG,
                             "initVendor init TopOn channel " + channel.value_or("") + " appid " +
                                 topOnId.value_or("") + " appkey " +
                                 (MIVOUtil::isNullorEmptyString(topOnKey) ? "" : MIVOSecrets::MASK) +
                                 " ifdebug " + boolText(m_ifDebug));
        } else if (*source == ADSOURCE_UNITY) {
            networks.video().initialize(appId, m_ifDebug);
        } else if (*source == ADSOURCE_ADMOB) {
            // One completion callback serves every AdMob start of the process.
            static const auto onAdmobStarted = [](const Mivo::adnetworks::admob::InitializationStatus& status) {
                advertManagerLog(MIVOUtil::LOG_TYPE_DEBUG, "initVendor init admob status " + status.toString());
            };
            networks.admob().initialize(onAdmobStarted);
        } else {
            // A source without a branch here, such as "GDT", is started by nothing in this method,
            // yet it still reaches the registration below and getAppId will answer for it.
            advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "initVendor unknow adname " + *source);
        }
    }
    // Assignment, not emplace: when a source is listed twice, the later app id replaces the
    // earlier one.
    m_vendorList[*source] = appId;
}

void AdvertManager::initVendor(const std::optional<std::string>& source,
                               const std::map<std::string, std::map<std::string, std::string>>& param) {
    if (MIVOUtil::isNullorEmptyString(source)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "initVendor error source " + source.value_or(""));
        return;
    }
    auto entry = param.find(*source);
    if (entry != param.end()) {
        auto appid = entry->second.find(ADAPPID);
        if (appid != entry->second.end()) {
            initVendorByAppID(source, appid->second, true);
            return;
        }
    }
    advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "initVendor param error source " + *source);
}

// Collects the faults instead of stopping at the first, so one refused document yields a line for
// each. It starts nothing and changes no member, which is what lets libInitByJConfig refuse before
// it acts. Keys it does not know are not reported.
std::vector<std::string> AdvertManager::checkConfig(const Json& config) {
    std::vector<std::string> faults;
    auto where = [](const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; };
    // Reads one field and records a fault for a wrong kind, or for absence when the field is
    // required. A missing "launchTime" in the first place gives: placeList[0] has no "launchTime"
    // (an integer). The reader is a generic parameter because the text, integer and boolean
    // readers return different result types; the result is handed back so that a caller can test
    // the value further.
    auto kind = [&](const std::string& at, const char* key, const Json& object, const char* wanted, bool required,
                    auto reader) {
        const auto read = reader(object, key);
        if (read.wrongKind()) {
            faults.push_back(at + " \"" + key + "\" is " + JsonField::describe(object[key]) + ", not " + wanted);
        } else if (required && read.missing()) {
            faults.push_back(at + " has no \"" + key + "\" (" + wanted + ")");
        }
        return read;
    };

    const auto vendors = config.find(CFG_TAG_VENDORLIST);
    // An absent list is no fault here; libInitByJConfig tests for the key itself before it calls
    // this check.
    if (vendors != config.end()) {
        if (!vendors->is_array()) {
            faults.push_back("\"vendorList\" is " + JsonField::describe(*vendors) + ", not an array");
        } else {
            for (std::size_t i = 0; i < vendors->size(); ++i) {
                const Json& v = (*vendors)[i];
                const std::string at = where("vendorList", i);
                if (!v.is_object()) {
                    faults.push_back(at + " is " + JsonField::describe(v) + ", not an object");
                    // The fields of an element that is no object cannot be read, so the check goes
                    // on with the next element.
                    continue;
                }
                kind(at, "name", v, "a text", false, JsonField::text);
                // A TopOn "appid" without "|" and app key is no fault of the whole
                // configuration: that vendor alone is not started (initVendorByAppID).
                kind(at, "appid", v, "a text", false, JsonField::text);
                kind(at, "notinit", v, "a boolean", false, JsonField::boolean);
            }
        }
    }

    const auto places = config.find(CFG_TAG_PLACEMENTLIST);
    if (places != config.end()) {
        if (!places->is_array()) {
            faults.push_back("\"placeList\" is " + JsonField::describe(*places) + ", not an array");
        } else {
            for (std::size_t i = 0; i < places->size(); ++i) {
                const Json& p = (*places)[i];
                const std::string at = where("placeList", i);
                if (!p.is_object()) {
                    faults.push_back(at + " is " + JsonField::describe(p) + ", not an object");
                    continue;
                }
                const auto name = kind(at, "name", p, "a text", false, JsonField::text);
                // A place without a name is skipped when applied; nothing else of it is read.
                if (!name.ok() || name.value.empty()) continue;
                kind(at, "type", p, "a text", false, JsonField::text);
                kind(at, "playModel", p, "a text", false, JsonField::text);
                // Required, so for a named place that passes the check the fallbacks 0 and false
                // in libInitByJConfig do not come into play.
                kind(at, "launchTime", p, "an integer", true, JsonField::integer);
                kind(at, "show", p, "a boolean", true, JsonField::boolean);
                const auto ads = p.find(CFG_TAG_ADLIST);
                // A place without "adList" is accepted; when applied it becomes a placement
                // without units and gives a log line.
                if (ads == p.end()) continue;
                if (!ads->is_array()) {
                    faults.push_back(at + " \"adList\" is " + JsonField::describe(*ads) + ", not an array");
                    continue;
                }
                for (std::size_t j = 0; j < ads->size(); ++j) {
                    const Json& a = (*ads)[j];
                    const std::string adAt = at + " adList[" + std::to_string(j) + "]";
                    if (!a.is_object()) {
                        faults.push_back(adAt + " is " + JsonField::describe(a) + ", not an object");
                        continue;
                    }
                    kind(adAt, "source", a, "a text", false, JsonField::text);
                    const auto adid = kind(adAt, "adid", a, "a text", false, JsonField::text);
                    // An id is a few dozen bytes; a longer one is a broken document, and
                    // every line about the unit would carry it.
                    if (adid.ok() && adid.value.size() > kMaxAdIdBytes)
                        faults.push_back(adAt + " \"adid\" is " + std::to_string(adid.value.size()) +
                                         " bytes, over the limit of " + std::to_string(kMaxAdIdBytes));
                    kind(adAt, "loadSecond", a, "an integer", true, JsonField::integer);
                    kind(adAt, "showTimes", a, "an integer", true, JsonField::integer);
                    kind(adAt, "bannerPosition", a, "a text", false, JsonField::text);
                }
            }
        }
    }
    return faults;
}

// The steps are ordered: null and shape tests, the full check, the secrets, the vendors, the
// placements. True means the placements were built; updateRemoteConfig stores a new configuration
// only on that answer.
bool AdvertManager::libInitByJConfig(const Json* config) {
    if (config == nullptr || config->is_null()) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "libInitByJConfig param null");
        return false;
    }
    // The object test has to come first, since a key can only be looked up in an object.
    if (!config->is_object() || !config->contains(CFG_TAG_VENDORLIST)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "libInitByJConfig vendorlist null");
        return false;
    }
    // Whole or not at all: nothing starts and no placement moves before the whole
    // document has been found sound.
    const std::vector<std::string> faults = checkConfig(*config);
    if (!faults.empty()) {
        for (const auto& fault : faults)
            advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "libInitByJConfig refused: " + fault);
        return false;
    }
    MIVOSecrets::rememberFrom(*config);

    // checkConfig has shown this to be an array of objects. The registry is not cleared first, so
    // a source from an earlier configuration stays registered when the new one does not name it. A
    // vendor without a name is logged and skipped by initVendorByAppID.
    for (const Json& vendor : (*config)[CFG_TAG_VENDORLIST]) {
        const bool notinit = JsonField::boolean(vendor, CFG_TAG_NOTINIT).valueOr(false);
        initVendorByAppID(JsonField::text(vendor, CFG_TAG_NAME).get(), JsonField::text(vendor, CFG_TAG_APPID).get(),
                          notinit);
    }

    if (!config->contains(CFG_TAG_PLACEMENTLIST)) {
        advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "libInitByJConfig placelist null");
        return false;
    }
    if (!m_placementList.empty()) {
        // Only one earlier set is held. The first configuration fills the empty list, the second
        // moves that set to the backup, and a third stops here while the backup is still occupied.
        if (m_bkplacementList) {
            advertManagerLog(MIVOUtil::LOG_TYPE_ERROR, "libInitByJConfig placelist and bk placelist all not null");
            return false;
        }
        m_bkplacementList = std::move(m_placementList);
        // A moved-from map is valid but its content is unspecified. Clearing it makes sure
        // createPlacement cannot find an old placement under a name the new configuration uses
        // again.
        m_placementList.clear();
    }

    for (const Json& place : (*config)[CFG_TAG_PLACEMENTLIST]) {
        const std::optional<std::string> name = JsonField::text(place, CFG_TAG_NAME).get();
        const int type = getPlaceTypeByConfig(JsonField::text(place, CFG_TAG_TYPE).valueOr(""));
        const int model = getPlayModelByConfig(JsonField::text(place, CFG_TAG_PLACEMENTPLAYMODEL).valueOr(""));
        const int launchTime = JsonField::integer(place, CFG_TAG_PLACEMENTLAUNCHTIME).valueOr(0);
        const bool show = JsonField::boolean(place, CFG_TAG_PLACEMENTIFSHOW).valueOr(false);
        auto placement = createPlacement(type, name, model, launchTime, show);
        // A place without a usable name gets null from createPlacement; its ads are skipped with
        // it.
        if (!placement) continue;
        const auto ads = place.find(CFG_TAG_ADLIST);
        if (ads != place.end()) {
            // Units are added in document order. An empty "adList" adds none and writes no line,
            // unlike a missing one.
            for (const Json& ad : *ads) placement->addAdvertController(ad, JsonField::text(ad, CFG_TAG_ADSOURCE).get());
        } else {
            advertManagerLog(MIVOUtil::LOG_TYPE_ERROR,
                             "libInitByJConfig place " + name.value_or("") + " without adlist ");
        }
    }
    return true;
}

}  // namespace Mivo::advertisement
