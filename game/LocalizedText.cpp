/*
 * Checks in configure that there is an id and a Text to fill, then writes the localised text once
 * at start through a map of one entry.
 */
#include "game/LocalizedText.h"

#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/MIVOUtil.h>

namespace game {

void LocalizedText::configure(Mivo::platform::scene::ComponentSettings& s) {
    id = s.string("id");
    if (id.empty()) s.error("id: required, a localisation id");
    // Without an object yet there is nothing to look in, so this check is passed over.
    if (object() != nullptr && object()->getComponent<Mivo::platform::ui::Text>() == nullptr)
        s.error("its object has no Text to fill");
}

void LocalizedText::start() {
    auto* text = object()->getComponent<Mivo::platform::ui::Text>();
    const Mivo::MIVOUtil::TextIdMap map = {{text, id}};
    Mivo::MIVOUtil::setString(&map);
}

}  // namespace game
