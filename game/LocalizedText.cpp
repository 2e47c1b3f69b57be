/*
 * Checks at configuration that there is an id and a Text to fill, then writes the localised string
 * once in start().
 */
#include "game/LocalizedText.h"

#include "platform/scene/ComponentSettings.h"
#include "platform/scene/SceneObject.h"
#include <mivo/MIVOUtil.h>

namespace game {

void LocalizedText::configure(platform::scene::ComponentSettings& s) {
    id = s.string("id");
    if (id.empty()) s.error("id: required, a localisation id");
    if (object() != nullptr && object()->getComponent<platform::ui::Text>() == nullptr)
        s.error("its object has no Text to fill");
}

void LocalizedText::start() {
    auto* text = object()->getComponent<platform::ui::Text>();
    // The map holds a single pair and lives on the stack, so the pointer passed below is valid
    // only during that call.
    const Mivo::MIVOUtil::TextIdMap map = {{text, id}};
    Mivo::MIVOUtil::setString(&map);
}

}  // namespace game
