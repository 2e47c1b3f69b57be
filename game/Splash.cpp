#include "game/Splash.h"

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Engine.h>

namespace game {

void Splash::start() {
    auto self = handleAs<Splash>();
    auto task = std::make_shared<Mivo::platform::FunctionTask>(
        [self](Mivo::platform::FunctionTask& t) {
            if (t.stepIndex() == 0) {
                t.yield(Mivo::platform::WaitSeconds{kSeconds});
                return true;
            }
            if (auto* splash = self.get()) splash->engine()->loadScene(kNextScene);
            return false;
        },
        "Splash.LoadMenu");
    // Owned by this component: if the splash goes first, the task stops with it.
    Mivo::platform::services().tasks->start(task, weak_from_this());
}

}  // namespace game
