#include "game/Adcontrol.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace game {

platform::scene::Handle<Adcontrol> Adcontrol::instance;

void Adcontrol::awake() {
    object()->markPersistent();
    if (!instance.alive()) {
        instance = handleAs<Adcontrol>();
    } else if (!instance.is(this)) {
        object()->remove();
    }
}

void Adcontrol::ShowInterstitial() {
    platform::log(platform::LogLevel::Info, std::string(TAG) + " ShowInterstitial: no advertisement layer yet");
}

}  // namespace game
