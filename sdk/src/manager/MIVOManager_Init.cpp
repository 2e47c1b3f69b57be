#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"

#include "config/MIVOConfigText.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/core/SettingsStore.h>
#include <mivo/MIVOLocalization.h>
#include "report/MIVOReport.h"
#include "config/MIVOSecrets.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

#include "advertisement/AdNetworkAccess.h"
#include <mivo/platform/core/Services.h>
#include <mivo/platform/http/HttpClient.h>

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

bool manager::onMainThread(const char* operation) {
    if (!managerState().m_checkThread || managerState().m_mainThread == std::thread::id() || managerState().m_mainThread == std::this_thread::get_id()) return true;
    // Nothing of the SDK is locked: a call from another thread would race the main thread's.
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                      std::string(operation) + " called off the main thread, ignored: call the SDK on the thread that called init");
    return false;
}

std::string manager::notStartedText() {
    return managerState().m_ifShutdown ? " after MIVOManager shutdown, the SDK is stopped" : " before MIVOManager init, the SDK is not started";
}

void MIVOManager::update(double gameTime) {
    if (!onMainThread("update")) return;
    if (const auto client = Mivo::platform::http::wiredHttpClient()) client->poll();
    Mivo::platform::runFrameWork(gameTime);
}

bool MIVOManager::init() {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "MIVOManager init");
    if (managerState().m_ifInit) {
        // A stopped SDK may be started on another thread, which becomes its main thread.
        if (!onMainThread("init")) return false;
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_WARNING, TAG, "MIVOManager init called again, the SDK is already started: nothing changed");
        return false;
    }
    managerState().m_mainThread = std::this_thread::get_id();
    managerState().m_ifShutdown = false;

    // Raised in the store's file in one step: a second process on the same data folder
    // counts its own start, and at the largest int the count stays there.
    Mivo::platform::services().settings->increment(MIVOUtil::PREFERENCE_TAG_APPRUNCOUNT);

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

    // Started anyway (the configuration and the texts serve without ads), but said: no
    // ad call is taken until networks that answer are wired.
    if (advertisement::wiredAdNetworks()->shutDown())
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                          "MIVOManager init with the ad networks shut down: no ad loads until running ones are wired");
    managerState().m_adManager = advertisement::AdvertManager::getInstance(managerState().m_appname, managerState().m_appdesc, managerState().m_ifDebug);
    managerState().m_ifInit = true;
    return true;
}

void MIVOManager::shutdown() {
    if (!onMainThread("shutdown")) return;
    if (!managerState().m_ifInit) {
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_WARNING, TAG,
                          managerState().m_ifShutdown ? "MIVOManager shutdown called again, the SDK is already stopped"
                                       : "MIVOManager shutdown before init, the SDK was not started");
    }
    const bool wasStarted = managerState().m_ifInit;
    release();
    if (wasStarted) managerState().m_ifShutdown = true;
}

void manager::release() {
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
