#include "game/Splash.h"

#include "platform/core/Services.h"
#include "platform/scene/Engine.h"

namespace game {

void Splash::start() {
    auto self = handleAs<Splash>();
    auto task = std::make_shared<platform::FunctionTask>(
        [self](platform::FunctionTask& t) {
            if (t.stepIndex() == 0) {
                t.yield(platform::WaitSeconds{kSeconds});
                return true;
            }
            if (auto* splash = self.get()) splash->engine()->loadScene(kNextScene);
            return false;
        },
        "Splash.LoadMenu");
    // Owned by this component: if the splash goes first, the task stops with it.
    platform::services().tasks->start(task, weak_from_this());
}

}  // namespace game
