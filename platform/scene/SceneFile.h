#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <mivo/Export.h>
#include <mivo/platform/scene/Camera2D.h>
#include <mivo/platform/scene/UiRect.h>
#include <mivo/platform/scene/Vector.h>

namespace Mivo::platform::scene {

struct MIVO_EXPORT ComponentDescription {
    std::string type;
    nlohmann::ordered_json settings;  // the whole entry, "type" included
    std::string where;                // for error lines: "objects[2] \"Menu\" components[0] MenuManager"
};

struct MIVO_EXPORT ObjectDescription {
    std::string name;
    bool active = true;
    bool persistent = false;
    Vec3 position{};
    float rotation = 0;
    std::optional<UiRect> rect;
    int layer = 0;
    std::vector<ComponentDescription> components;
    std::vector<ObjectDescription> children;
    std::string where;
};

// A scene file, read and checked for its shape. Component settings are checked
// later, by each component, while the scene loads.
//
//   {
//     "camera": {"center": [0, 0], "height": 16, "background": "#7ec8f0", "backgroundBottom": "#c8ecf6"},
//     "objects": [
//       {"name": "Title", "active": true, "persistent": false, "position": [0, 2], "rotation": 0,
//        "rect": {"anchor": [0.5, 0.2], "pivot": [0.5, 0.5], "size": [600, 120], "offset": [0, 0],
//                 "stretch": false, "inset": 0},
//        "layer": 0,
//        "components": [{"type": "Text", "text": "Hello", "size": 64}],
//        "children": [ ... ]}
//     ]
//   }
struct MIVO_EXPORT SceneDescription {
    Camera2D camera;
    std::vector<ObjectDescription> objects;

    // Parses a scene file; absent, with `error` naming the fault and where it
    // is, for anything that is not a scene file of the shape above.
    static std::optional<SceneDescription> parse(std::string_view text, std::string* error);
};

// Reads the build list: {"scenes": ["Splash", "Level1", ...]}. Absent, with
// `error`, for anything else (names must be unique and not empty).
MIVO_EXPORT std::optional<std::vector<std::string>> parseBuildList(std::string_view text, std::string* error);

}  // namespace Mivo::platform::scene
