#pragma once

#include <memory>
#include <string>

#include <mivo/Export.h>
#include <mivo/platform/scene/Handle.h>

namespace Mivo::platform::scene {

class ComponentSettings;
class Engine;
class SceneObject;
struct DrawContext;

enum class DrawPass { None, World, Ui };

// A piece of behaviour on a scene object. The engine calls it at fixed moments:
//
//   configure   while its scene loads, with the settings of the scene file
//   awake       creation: once every object of its scene exists and is configured
//               (or at once, for a component added to a live object)
//   start       first frame: before its first `update`, on the first frame its
//               object is active and it is enabled
//   update      every frame, while its object is active and it is enabled
//   onContactBegin2D / onContactBegin3D
//               a contact of the 2D (or 3D) physics began between its object and `other`
//   onDestroy   its object was removed (or its scene unloaded), at the end of that frame
//
// A component may also live outside any object (a text widget handed to the SDK
// on its own); then `object()` and `engine()` are null and the engine never calls it.
class MIVO_EXPORT Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject* object() const { return m_object; }
    Engine* engine() const;
    // The name it is registered under ("MenuManager"); empty when unregistered.
    const std::string& typeName() const { return m_typeName; }

    bool destroyed() const { return m_destroyed; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool started() const { return m_started; }

    virtual void configure(ComponentSettings& settings);
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onContactBegin2D(SceneObject& other);
    virtual void onContactBegin3D(SceneObject& other);
    virtual void onDestroy() {}

    // Drawing: World components are drawn by the engine in `drawOrder`, under
    // the user interface; Ui components by the user-interface system.
    virtual DrawPass drawPass() const { return DrawPass::None; }
    virtual float drawOrder() const { return 0; }
    virtual void draw(DrawContext& context);

    // A weak handle to this component as its own type; empty when it is not
    // owned by an object (a component on the stack).
    template <class T>
    Handle<T> handleAs() {
        return Handle<T>(std::dynamic_pointer_cast<T>(weak_from_this().lock()));
    }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* m_object = nullptr;
    std::string m_typeName;
    bool m_destroyed = false;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
};

}  // namespace Mivo::platform::scene
