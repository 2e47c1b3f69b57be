#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/scene/Camera2D.h>
#include <mivo/platform/scene/ComponentRegistry.h>
#include <mivo/platform/scene/EngineSystem.h>
#include <mivo/platform/scene/GameTime.h>
#include <mivo/platform/scene/Input.h>
#include <mivo/platform/scene/SceneObject.h>

namespace Mivo::platform::scene {

class Canvas;
struct SceneDescription;
struct ObjectDescription;

// The scene model and its frame loop, with no window: objects and their
// components, single-scene loads by name or build index, persistent objects,
// removal, contacts, input, frame and game time. The render backend draws it;
// tests step it directly.
//
// Scenes are data: the build list (resource "scenes/build") names them in build
// order, and each is the resource "scenes/<Name>" (see docs/scenes.md).
//
// Main thread only. Everything it calls runs inside `frame`, `start` or `draw`.
class MIVO_EXPORT Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ComponentRegistry& registry() { return m_registry; }
    const ComponentRegistry& registry() const { return m_registry; }

    // The scenes in build order; read from the resource "scenes/build" when not set.
    void setBuildList(std::vector<std::string> names) { m_buildList = std::move(names); }
    const std::vector<std::string>& buildList();

    // Loads the scene at build index 0, at once. False, with an error line, when it cannot.
    bool start();

    // Runs one frame of `frameSeconds` (see EngineSystem for the order).
    void frame(double frameSeconds);

    // Scene management. A load replaces every object that is not persistent; it is
    // applied between frames, at the start of the next one. When several loads are
    // asked for in one frame, the last one wins. A scene that cannot be loaded (not
    // in the build list, no file, a faulty file) is refused with an error line and
    // the current scene stays.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    // Loads at once, outside the frame loop (tools and tests). False when refused.
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return m_activeName; }
    // -1 before any scene is loaded.
    int activeSceneBuildIndex() const { return m_activeIndex; }
    bool loadPending() const { return m_pending.has_value(); }
    // Counts applied loads, so callers can tell that the scene was replaced.
    int loadCount() const { return m_loadCount; }

    // Objects made by code; a root when `parent` is null. Its components get their
    // creation moment when they are added.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Removes the object and its children: their handles report them gone at
    // once, they get no more calls, and they go at the end of the frame.
    void removeObject(SceneObject& object);
    // "Name" finds the first live object of that name, depth first, in scene
    // order; "Root/Child" follows a path of names from a root.
    SceneObject* find(std::string_view path) const;
    // Live objects in scene order (parents before their children).
    std::vector<SceneObject*> objects() const;
    std::vector<SceneObject*> roots() const;

    // Contacts raised by a physics system: delivers onContactBegin2D (3D) to every
    // component of both objects, each told of the other, `a` first. A contact with
    // an object that is removed or inactive is dropped whole; an object that the
    // first delivery removes or deactivates is not told.
    void dispatchContact2D(SceneObject& a, SceneObject& b);
    void dispatchContact3D(SceneObject& a, SceneObject& b);

    Input& input() { return m_input; }
    const Input& input() const { return m_input; }
    const GameTime& time() const { return m_time; }

    // The screen in pixels, as the backend reports it.
    void setScreenSize(int width, int height);
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    Camera2D& camera() { return m_camera; }
    const Camera2D& camera() const { return m_camera; }

    void addSystem(std::shared_ptr<EngineSystem> system);
    template <class T>
    T* findSystem() const {
        for (const auto& s : m_systems) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    // The pointer is over a control of the user interface (a button, a slider,
    // an overlay): asks every system.
    bool isPointerOverControl() const;

    // Draws the current state: backdrop, world pass, user interface.
    void draw(Canvas& canvas);

private:
    struct LoadRequest {
        std::optional<std::string> name;
        int index = -1;
    };
    class Loader;

    bool applyLoad(const LoadRequest& request);
    std::shared_ptr<SceneObject> makeObject(std::string name, SceneObject* parent);
    void awakeObjectTree(SceneObject& object);
    void markDestroyed(SceneObject& object);
    void sweep();
    static bool takesPart(const SceneObject& object);
    void deliverContact(SceneObject& receiver, SceneObject& other, bool is3D);
    void runStarts();
    void runUpdates();

    friend class SceneObject;
    void componentAdded(SceneObject& object, Component& component);

    ComponentRegistry m_registry;
    std::vector<std::string> m_buildList;
    bool m_buildListRead = false;
    std::vector<std::shared_ptr<SceneObject>> m_objects;  // scene order
    std::vector<std::shared_ptr<EngineSystem>> m_systems;
    std::optional<LoadRequest> m_pending;
    std::string m_activeName;
    int m_activeIndex = -1;
    int m_loadCount = 0;
    bool m_loading = false;
    bool m_sweepNeeded = false;
    double m_fixedOwed = 0;
    Input m_input;
    GameTime m_time;
    Camera2D m_camera;
    int m_screenWidth = 540;
    int m_screenHeight = 960;
};

}  // namespace Mivo::platform::scene
