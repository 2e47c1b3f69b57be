#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"

#include "config/MIVOConfigText.h"
#include <mivo/MIVOLocalization.h>
#include "report/MIVOReport.h"
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace Mivo {

using namespace manager;
namespace {

// The channel of a configuration text, or absent (no channel, or not a JSON object).
std::optional<std::string> channelOf(const std::string& text, bool* isObject) {
    const auto doc = JsonField::parseObject(text);
    *isObject = doc.has_value();
    if (!doc) return std::nullopt;
    return JsonField::text(*doc, "channel").get();
}

}  // namespace

bool MIVOManager::init() {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOManager init");
    if (managerState().m_ifInit) return false;

    MIVOUtil::AppRunCount(MIVOUtil::AppRunCount() + 1);

    // A text over the size bound counts as not there (its own line says why).
    const std::optional<std::string> local = MIVOConfigText::stored(MIVOUtil::PREFERENCE_TAG_GBCONFIG, TAG);
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOManager read localCFG " + MIVOSecrets::redactConfig(local.value_or("")));
    const std::string asset = MIVOConfigText::asset("gbcfg.json", TAG).value_or("");

    // Which text is read (docs/sdk-startup.md has the table): a text is refused only when it is not
    // a JSON object (a member of the wrong kind is read as absent, see readGbConfig),
    // and then the other one is used, without a channel to compare.
    std::optional<std::string> chosen;
    if (!MIVOUtil::isNullorEmptyString(local)) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOManager read assetsCFG " + MIVOSecrets::redactConfig(asset));
        if (!asset.empty()) {
            bool localIsObject = false;
            bool assetIsObject = false;
            const auto localChannel = channelOf(*local, &localIsObject);
            const auto assetChannel = channelOf(asset, &assetIsObject);
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                              "MIVOManager read localChannel " + localChannel.value_or("") + " assetsChannel " +
                                  assetChannel.value_or(""));
            if (!localIsObject) {
                // Only a copy that was read without error is stored; one that no longer
                // parses cannot be used.
                MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "Init with a stored gbconfig that is not a JSON object, use assets");
                chosen = asset;
            } else if (!assetIsObject) {
                MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "Init with an asset gbcfg.json that is not a JSON object, use the stored gbconfig");
                chosen = local;
            } else if (localChannel != assetChannel) {
                MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                                  "Init with diff channel local " + localChannel.value_or("") + " assets " +
                                      assetChannel.value_or(""));
                chosen = asset;
            } else {
                chosen = local;
            }
        } else {
            chosen = local;
        }
    } else {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOManager read localCFG null use assets " + MIVOSecrets::redactConfig(asset));
        chosen = asset;
    }

    if (!MIVOUtil::isNullorEmptyString(chosen)) {
        readGbConfig(chosen);
    } else {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "Can not find gbcfg.json");
    }

    managerState().m_adManager = advertisement::AdvertManager::getInstance(managerState().m_appname, managerState().m_appdesc, managerState().m_ifDebug);
    managerState().m_ifInit = true;
    return true;
}

void MIVOManager::shutdown() {
    advertisement::AdvertManager::m_Instance.reset();
    managerState().m_adManager = nullptr;
    managerState().m_advertParam.reset();
    managerState().m_advertCoolingTimeTable.reset();
    managerState().m_levelTimeDic.reset();
    managerState().m_levelNum = 0;
    managerState().m_gbcfgJson.reset();
    managerState().m_appname = std::string();
    managerState().m_appdesc = std::string();
    managerState().m_channel = std::string();
    managerState().m_ifDebug = false;
    managerState().m_ifLocal = false;
    MIVOLocalization::m_stringData.reset();
    MIVOLocalization::m_currentLanguageIndex = 1;
    MIVOSecrets::m_secrets.clear();
    // The host class handles: the next call finds the class again on the wired bridge.
    managerState().m_AJClass.reset();
    MIVOReport::m_AJClass.reset();
    managerState().m_ifInit = false;
}

}  // namespace Mivo
