#include <mivo/platform/core/StepTask.h>
#include <mivo/platform/http/HttpClient.h>
#include "server/MIVOServer.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

std::shared_ptr<Mivo::platform::StepTask> AdvertManager::updateRemoteConfig(const std::optional<std::string>& channel) {
    struct State {
        std::shared_ptr<Mivo::platform::http::Request> request;
    };
    auto state = std::make_shared<State>();
    auto step = [state, channel](Mivo::platform::FunctionTask& task) -> bool {
        if (task.stepIndex() == 0) {
            state->request = MIVOServer::postDeviceForm(MIVOServer::PATH_ADCONFIG, channel, TAG);
            task.yield(Mivo::platform::WaitUntil{[request = state->request] { return request->done(); }});
            return true;
        }
        if (task.stepIndex() != 1) return false;
        const Mivo::platform::http::Response& response = state->request->response();
        if (MIVOServer::classify(response, MIVOUtil::PREFERENCE_TAG_ADCONFIG, TAG) != MIVOServer::Answer::New) {
            return false;
        }
        std::string error;
        const std::optional<Json> config = JsonField::parseObject(response.body, &error);
        if (!config) {
            MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG, "get remote config refused: " + error);
            return false;
        }
        // The manager of the process when the answer came (tests may start a fresh one).
        AdvertManager* manager = m_Instance.get();
        if (manager != nullptr && manager->libInitByJConfig(&*config)) MIVOUtil::setPreferenceString(MIVOUtil::PREFERENCE_TAG_ADCONFIG, response.body);
        return false;
    };
    return std::make_shared<Mivo::platform::FunctionTask>(step, "AdvertManager.updateRemoteConfig");
}

}  // namespace Mivo::advertisement
