#include <mivo/platform/http/HttpClient.h>
#include "host/MIVOHostCalls.h"
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include "server/MIVOServer.h"
#include <mivo/MIVOUtil.h>
#include "advertisement/AdvertManager.h"

namespace Mivo {

using namespace manager;

std::shared_ptr<Mivo::platform::StepTask> MIVOManager::updateRemoteConfig() {
    struct State {
        std::shared_ptr<Mivo::platform::http::Request> request;
    };
    auto state = std::make_shared<State>();
    auto step = [state](Mivo::platform::FunctionTask& task) -> bool {
        switch (task.stepIndex()) {
        case 0:
            state->request = MIVOServer::postDeviceForm(MIVOServer::PATH_GBCONFIG, managerState().m_channel, TAG);
            task.yield(Mivo::platform::WaitUntil{[request = state->request] { return request->done(); }});
            return true;
        case 1: {
            const Mivo::platform::http::Response& response = state->request->response();
            if (MIVOServer::classify(response, MIVOUtil::PREFERENCE_TAG_GBCONFIG, TAG) == MIVOServer::Answer::New) {
                // A body that is refused is neither stored nor handed on; the
                // advertisement refresh still runs, as after a network failure.
                if (readGbConfig(response.body)) {
                    MIVOUtil::setPreferenceString(MIVOUtil::PREFERENCE_TAG_GBCONFIG, response.body);
                    MIVOHostCalls::setGBConfig(AJClass(), response.body);
                }
            }
            state->request.reset();
            advertisement::AdvertManager* manager = advertisement::AdvertManager::Instance();
            if (manager == nullptr) return false;
            task.yield(Mivo::platform::WaitTask{manager->updateRemoteConfig(managerState().m_channel)});
            return true;
        }
        default:
            return false;
        }
    };
    return std::make_shared<Mivo::platform::FunctionTask>(step, "MIVOManager.updateRemoteConfig");
}

}  // namespace Mivo
