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
        MIVOServer::Exchange exchange{MIVOServer::PATH_GBCONFIG, MIVOUtil::PREFERENCE_TAG_GBCONFIG, TAG};
        bool adsAsked = false;
    };
    auto state = std::make_shared<State>();
    auto step = [state](Mivo::platform::FunctionTask& task) -> bool {
        if (state->adsAsked) return false;
        if (state->exchange.advance(task, managerState().m_channel)) return true;
        if (state->exchange.classify() == MIVOServer::Answer::New) {
            const Mivo::platform::http::Response& response = state->exchange.response();
            // A body that is refused is neither stored nor handed on; the
            // advertisement refresh still runs, as after a network failure.
            if (readGbConfig(response.body)) {
                state->exchange.store();
                MIVOHostCalls::setGBConfig(AJClass(), response.body);
            }
        }
        state->adsAsked = true;
        advertisement::AdvertManager* manager = advertisement::AdvertManager::Instance();
        if (manager == nullptr) return false;
        task.yield(Mivo::platform::WaitTask{manager->updateRemoteConfig(managerState().m_channel)});
        return true;
    };
    return std::make_shared<Mivo::platform::FunctionTask>(step, "MIVOManager.updateRemoteConfig");
}

}  // namespace Mivo
