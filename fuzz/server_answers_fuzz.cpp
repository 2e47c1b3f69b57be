// A configuration server's answer to each refresh, taken by MIVOManager::updateRemoteConfig
// (the global configuration, then the advertisement one) or AdvertManager::updateRemoteConfig
// alone: whatever the server sends, the app never crashes, only a configuration that was
// taken is stored, and only a well-formed ETag is kept to be sent back.
//
// The first byte picks the case: bit 0 the advertisement refresh alone, bit 1 a stored copy
// equal to the answer, bit 2 an HTTP error status, bit 3 an ETag: then the next byte is its
// length (modulo 64) and that many bytes are the ETag. The rest is the body.
#include <algorithm>
#include <memory>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/sandbox/adnetworks/AdNetworks.h>
#include <mivo/platform/core/Services.h>
#include <mivo/sandbox/host/CapturingHostBridge.h>
#include <mivo/sandbox/http/CannedHttpClient.h>
#include <mivo/JsonField.h>
#include <mivo/MIVOManager.h>
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

using Mivo::JsonField;
using Mivo::MIVOManager;
using Mivo::MIVOUtil;
using Mivo::advertisement::AdvertManager;

namespace {

const std::string kGbcfg = R"({"appname":"Thirsty Tree","appdesc":"d","channel":"gp","debug":false})";
const std::string kAdcfg =
    R"({"vendorList":[{"name":"Admob","appid":"admob"}],"placeList":[{"name":"levelend_it","type":"Interstitial",)"
    R"("playModel":"Rotate","launchTime":0,"show":true,"adList":[{"source":"Admob","adid":"a","loadSecond":0,"showTimes":1}]}]})";

void runToEnd(const std::shared_ptr<Mivo::platform::StepTask>& task, Mivo::platform::http::HttpClient& http) {
    auto& tasks = *Mivo::platform::services().tasks;
    tasks.start(task);
    // Frames of a whole second: the pauses before a failed request is made again pass in a few.
    double gameTime = 0;
    for (int frame = 0; frame < 60 && tasks.runningCount() > 0; ++frame) {
        http.poll();
        gameTime += 1.0;
        tasks.step(gameTime);
    }
    FUZZ_CHECK(task->finished());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::filesystem::path assets = [] {
        fuzzsupport::writeScratchFile("gbcfg.json", kGbcfg);
        fuzzsupport::writeScratchFile("adcfg.json", kAdcfg);
        return fuzzsupport::scratchFolder();
    }();
    // One set of networks for the whole run: starting them again is what a refresh does.
    const auto& networks = fuzzsupport::wireFreshWithNetworks();
    auto& s = Mivo::platform::services();
    s.assets = std::make_shared<Mivo::platform::AssetFolder>(assets);
    s.device.dataFolder = fuzzsupport::scratchFolder();
    s.config.set("server_host", "config.example.com");
    auto host = std::make_shared<Mivo::sandbox::host::CapturingHostBridge>();
    s.host = host;
    auto http = std::make_shared<Mivo::sandbox::http::CannedHttpClient>();
    Mivo::platform::http::wireHttpClient(http);

    const bool adsAlone = (data[0] & 1) != 0;
    const bool storedSame = (data[0] & 2) != 0;
    const bool httpError = (data[0] & 4) != 0;
    const bool withEtag = (data[0] & 8) != 0;
    std::size_t at = 1;
    std::string etag;
    if (withEtag && at < size) {
        const std::size_t length = std::min<std::size_t>(data[at] % 64, size - at - 1);
        etag = std::string(fuzzsupport::asText(data + at + 1, length));
        at += 1 + length;
    }
    const std::string body(fuzzsupport::asText(data + at, size - at));
    const std::string& key = adsAlone ? MIVOUtil::PREFERENCE_TAG_ADCONFIG : MIVOUtil::PREFERENCE_TAG_GBCONFIG;
    if (storedSame) MIVOUtil::setPreferenceString(key, body);

    FUZZ_CHECK(MIVOManager::init());
    const auto before = MIVOManager::channel();
    Mivo::platform::http::Response answer;
    answer.status = httpError ? 500 : 200;
    answer.httpError = httpError;
    answer.error = httpError ? "HTTP/1.1 500 Internal Server Error" : "";
    answer.body = body;
    if (withEtag) answer.headers = {{"ETag", etag}};
    const std::string gbUrl = "https://config.example.com/appserver/index.php/GetGBConfig";
    const std::string adUrl = "https://config.example.com/appserver/index.php/GetADConfig";
    http->answer(adsAlone ? adUrl : gbUrl, answer);
    if (!adsAlone) http->answer(adUrl, answer);

    host->clear();
    AdvertManager* manager = AdvertManager::Instance();
    FUZZ_CHECK(manager != nullptr);
    runToEnd(adsAlone ? manager->updateRemoteConfig(std::string("gp")) : MIVOManager::updateRemoteConfig(), *http);

    const auto stored = MIVOUtil::getPreferenceString(key);
    // The ETag kept beside the copy is one that can go back in a header unchanged.
    if (const auto kept = MIVOUtil::getPreferenceString(key + "_etag")) {
        const std::size_t space = kept->find(' ');
        FUZZ_CHECK(space != std::string::npos && kept->size() >= space + 3 && kept->back() == '"');
        for (std::size_t i = space + 1; i < kept->size(); ++i) {
            const auto b = static_cast<unsigned char>((*kept)[i]);
            FUZZ_CHECK(b > 0x20 && b != 0x7F);
        }
    }
    const auto doc = JsonField::parseObject(body);
    if (httpError || body.empty() || storedSame) {
        // Nothing taken: the stored copy (if any) is what it was.
        FUZZ_CHECK(storedSame ? stored == body : !stored.has_value());
        FUZZ_CHECK(host->calls().empty());
        if (!adsAlone) FUZZ_CHECK(MIVOManager::channel() == before);
    } else if (stored) {
        // Only a JSON object that was taken is stored.
        FUZZ_CHECK(*stored == body);
        FUZZ_CHECK(doc.has_value());
        if (!adsAlone) FUZZ_CHECK(host->calls().size() == 1);
        if (adsAlone) FUZZ_CHECK(AdvertManager::checkConfig(*doc).empty());
    } else {
        FUZZ_CHECK(host->calls().empty() || adsAlone);
        if (!doc && !adsAlone) FUZZ_CHECK(MIVOManager::channel() == before);
    }
    // What the input set off on the networks' workers is done before it ends: an input's
    // allocations never cross into the next one by the workers' timing.
    networks->settle();
    return 0;
}
