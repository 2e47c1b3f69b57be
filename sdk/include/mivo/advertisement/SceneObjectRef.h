#pragma once

#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>

namespace Mivo::advertisement {

// The caller's scene object, handed through the advertisement layer unopened. A scene
// load may destroy it at any time; a destroyed one counts as absent.
using SceneObjectRef = Mivo::platform::scene::Handle<Mivo::platform::scene::SceneObject>;

}  // namespace Mivo::advertisement
