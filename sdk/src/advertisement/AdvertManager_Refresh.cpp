/*
 * Fetches a new advertisement configuration from the server as a step-wise task and applies it to
 * the running manager. The exchange does the request over several steps; once it is done, the
 * answer is classified, parsed, applied and stored.
 */
#include <mivo/platform/core/StepTask.h>
#include <mivo/platform/http/HttpClient.h>
#include "server/MIVOServer.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

std::shared_ptr<Mivo::platform::StepTask> AdvertManager::updateRemoteConfig(const std::optional<std::string>& channel) {
    auto exchange = std::make_shared<MIVOServer::Exchange>(MIVOServer::PATH_ADCONFIG,
                                                           MIVOUtil::PREFERENCE_TAG_ADCONFIG, TAG);
    // The exchange and the channel are captured by value because the steps run after
    // updateRemoteConfig has returned.
    auto step = [exchange, channel](Mivo::platform::FunctionTask& task) -> bool {
        if (exchange->advance(task, channel)) return true;
        if (exchange->classify() != MIVOServer::Answer::New) return false;
        const Mivo::platform::http::Response& response = exchange->response();
        std::string error;
        const std::optional<Json> config = JsonField::parseObject(response.body, &error);
        if (!config) {
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "get remote config refused: " + error);
            return false;
        }
        // The manager of the process when the answer came (tests may start a fresh one).
        AdvertManager* manager = m_Instance.get();
        // Stored only after it was applied, so a refused body is not what the next getInstance
        // reads.
        if (manager != nullptr && manager->libInitByJConfig(&*config)) exchange->store();
        return false;
    };
    return std::make_shared<Mivo::platform::FunctionTask>(step, "AdvertManager.updateRemoteConfig");
}

}  // namespace Mivo::advertisement
