/*
 * Runs a scene from load to draw: it owns the live objects through shared pointers and hands out
 * raw ones. A load builds and configures its objects aside, and only when no error came up does it
 * clear the old scene, move the new objects in and wake them. A frame then applies a pending load,
 * starts new components, runs the fixed steps owed, updates, and sweeps. Removal only sets flags,
 * which the passes test before and after each callback; the sweep later calls onDestroy and lets
 * the objects go. Callbacks may therefore create or remove objects in the middle of a pass.
 */
#include <mivo/platform/scene/Engine.h>

#include <algorithm>

#include <mivo/platform/core/Services.h>
#include <mivo/platform/scene/Canvas.h>
#include <mivo/platform/scene/ComponentSettings.h>
#include <mivo/platform/scene/DrawContext.h>
#include <mivo/platform/scene/SceneFile.h>

namespace Mivo::platform::scene {
namespace {

// After a stall, physics catches up by this many steps at most and drops the
// rest, so one slow frame cannot snowball into ever slower ones.
constexpr int kMaxFixedStepsPerFrame = 8;
// Repeated adding and subtracting of doubles can leave the owed time a hair below a full step;
// this margin lets that step run now instead of a frame late.
constexpr double kTimeEpsilon = 1e-9;

// A bare name matches an object at whatever depth, in list order. With a slash, "A/B/C" looks for
// a root "A" and passes "B/C" to its findChild. When several roots share the name, a root without
// that child is passed over and the next one is tried.
SceneObject* findIn(const std::vector<std::shared_ptr<SceneObject>>& objects, std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects) {
            if (!o->destroyed() && o->name() == path) return o.get();
        }
        return nullptr;
    }
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& o : objects) {
        if (o->destroyed() || o->parent() != nullptr || o->name() != rootName) continue;
        if (SceneObject* found = o->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace

// Builds a scene's objects aside, configures them, and only then lets them in.
class Engine::Loader final : public SceneResolver {
public:
    explicit Loader(Engine& engine) : m_engine(engine) {}

    SceneObject* findObject(std::string_view path) const override {
        // Staged objects win over persistent ones of the same name, so a scene's references stay
        // within the scene where they can.
        if (SceneObject* o = findIn(m_staged, path)) return o;
        // Persistent objects stay: the new scene may refer to them.
        SceneObject* o = findIn(m_engine.m_objects, path);
        return (o != nullptr && o->persistent()) ? o : nullptr;
    }
    const ComponentRegistry& registry() const override { return m_engine.m_registry; }

    // Stages the object before its children, so parents precede children in m_staged and later in
    // m_objects. Faults are collected rather than ending the build, so one attempt can report
    // several.
    void build(const ObjectDescription& d, SceneObject* parent) {
        auto o = m_engine.makeObject(d.name, parent);
        o->setActive(d.active);
        o->m_persistent = d.persistent && parent == nullptr;
        if (d.persistent && parent != nullptr) m_errors.push_back(d.where + ": only a root object can be persistent");
        o->setPosition(d.position);
        o->setRotation(d.rotation);
        o->setRect(d.rect);
        o->setUiLayer(d.layer);
        m_staged.push_back(o);
        for (const auto& c : d.components) {
            auto component = m_engine.m_registry.create(c.type);
            if (!component) {
                m_errors.push_back(c.where + ": unknown component type \"" + c.type + "\"");
                continue;
            }
            o->addComponent(component, c.type);
            // Keeps a pointer into the parsed description, which must outlive the loader;
            // applyLoad declares the description first for that reason.
            m_pending.push_back({component, &c});
        }
        for (const auto& child : d.children) build(child, o.get());
    }

    // Must run after the last build call, because a setting may name an object that comes later in
    // the file.
    void configure() {
        for (auto& [component, description] : m_pending) {
            ComponentSettings settings(description->settings, description->where, this);
            component->configure(settings);
            // Adds the errors for settings nobody read, so it has to come before the errors are
            // copied.
            settings.finish();
            for (const auto& e : settings.errors()) m_errors.push_back(description->where + ": " + e);
        }
    }

    std::vector<std::shared_ptr<SceneObject>>& staged() { return m_staged; }
    const std::vector<std::string>& errors() const { return m_errors; }

private:
    Engine& m_engine;
    std::vector<std::shared_ptr<SceneObject>> m_staged;
    std::vector<std::pair<std::shared_ptr<Component>, const ComponentDescription*>> m_pending;
    std::vector<std::string> m_errors;
};

Engine::Engine() = default;

// Flags everything before releasing anything, so an object still reachable during teardown already
// reads as destroyed. No onDestroy call is made on this path.
Engine::~Engine() {
    for (auto& o : m_objects) {
        o->m_destroyed = true;
        for (auto& c : o->m_components) c->m_destroyed = true;
    }
    m_objects.clear();
}

const std::vector<std::string>& Engine::buildList() {
    // The resource is read at most once. After a failed read the list stays empty and later calls
    // return it without trying again; a non-empty list from setBuildList means the resource is not
    // read at all.
    if (!m_buildListRead && m_buildList.empty()) {
        m_buildListRead = true;
        std::optional<std::string> text = services().resources->load("scenes/build");
        std::string error = "the resource scenes/build is missing";
        std::optional<std::vector<std::string>> names = text ? parseBuildList(*text, &error) : std::nullopt;
        if (names) {
            m_buildList = std::move(*names);
        } else {
            log(LogLevel::Error, "build list refused: " + error);
        }
    }
    return m_buildList;
}

// Skips the pending request and loads directly. With an empty build list, index 0 is already out
// of range, so this returns false.
bool Engine::start() {
    LoadRequest r;
    r.index = 0;
    return applyLoad(r);
}

// Only records the request, overwriting an earlier one; a wrong name shows up when the next frame
// applies it. The -1 is unused whenever a name is set.
void Engine::loadScene(std::string_view name) { m_pending = LoadRequest{std::string(name), -1}; }

void Engine::loadScene(int buildIndex) { m_pending = LoadRequest{std::nullopt, buildIndex}; }

bool Engine::loadSceneNow(std::string_view name) { return applyLoad(LoadRequest{std::string(name), -1}); }

// Everything that can refuse the scene comes before the first change to the world, so each return
// of false leaves the current objects, camera and active name as they were.
bool Engine::applyLoad(const LoadRequest& request) {
    const auto& list = buildList();
    std::string name;
    int index = -1;
    if (request.name) {
        auto it = std::find(list.begin(), list.end(), *request.name);
        if (it == list.end()) {
            log(LogLevel::Error, "scene \"" + *request.name + "\" cannot be loaded: it is not in the build list");
            return false;
        }
        name = *it;
        index = static_cast<int>(it - list.begin());
    } else {
        if (request.index < 0 || request.index >= static_cast<int>(list.size())) {
            log(LogLevel::Error, "scene at build index " + std::to_string(request.index) +
                                     " cannot be loaded: the build list has " + std::to_string(list.size()) +
                                     " scenes");
            return false;
        }
        index = request.index;
        name = list[static_cast<std::size_t>(index)];
    }

    const std::optional<std::string> text = services().resources->load("scenes/" + name);
    if (!text) {
        log(LogLevel::Error, "scene \"" + name + "\" cannot be loaded: the resource scenes/" + name + " is missing");
        return false;
    }
    std::string error;
    std::optional<SceneDescription> description = SceneDescription::parse(*text, &error);
    if (!description) {
        log(LogLevel::Error, "scene \"" + name + "\" cannot be loaded: " + error);
        return false;
    }

    Loader loader(*this);
    // While this is set, componentAdded returns early, so no awake runs before every setting has
    // been accepted.
    m_loading = true;
    for (const auto& o : description->objects) loader.build(o, nullptr);
    loader.configure();
    m_loading = false;
    if (!loader.errors().empty()) {
        for (const auto& e : loader.errors()) log(LogLevel::Error, "scene \"" + name + "\" cannot be loaded: " + e);
        // These objects never reached m_objects and were never awoken, so they get no onDestroy;
        // the flag is what tells a holder that they are gone.
        for (auto& o : loader.staged()) markDestroyed(*o);
        return false;
    }

    // The old scene goes whole; only persistent trees stay.
    for (auto& o : m_objects) {
        if (!o->persistent()) markDestroyed(*o);
    }
    // Runs the old scene's onDestroy calls before the new objects join the list, so a lookup from
    // there cannot reach the new scene.
    sweep();
    m_camera = description->camera;
    for (auto& o : loader.staged()) {
        // All staged objects enter the world before the first awake, so an awake can find an
        // object that comes later in the scene. From here on, a component added by an awake is
        // woken at once by componentAdded.
        o->m_inWorld = true;
        m_objects.push_back(o);
    }
    m_activeName = name;
    m_activeIndex = index;
    ++m_loadCount;
    log(LogLevel::Info, "scene \"" + name + "\" loaded (build index " + std::to_string(index) + ")");

    const auto staged = loader.staged();
    for (const auto& o : staged) {
        if (o->destroyed()) continue;
        // Awake may add components and so reallocate the vector, hence the index and the copied
        // pointer. A component added this way is already awoken, and the check below keeps it from
        // being woken twice.
        for (std::size_t i = 0; i < o->m_components.size(); ++i) {
            auto c = o->m_components[i];
            if (c->m_destroyed || c->m_awoken) continue;
            c->m_awoken = true;
            c->awake();
        }
    }
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        auto s = m_systems[i];
        s->onSceneLoaded(*this);
    }
    // Releases what awake or onSceneLoaded removed, without waiting for the end of a frame.
    sweep();
    return true;
}

// The parent and child links are raw pointers, and the returned shared pointer is the owner. The
// caller must store it, or the parent's child list would point at a freed object.
std::shared_ptr<SceneObject> Engine::makeObject(std::string name, SceneObject* parent) {
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    if (parent != nullptr) {
        o->m_parent = parent;
        parent->m_children.push_back(o.get());
    }
    return o;
}

// An object made during runStarts or runUpdates lands past the count that pass took at its
// beginning, so its turn comes in the next frame.
SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    auto o = makeObject(std::move(name), parent);
    o->m_inWorld = true;
    m_objects.push_back(o);
    return *o;
}

void Engine::componentAdded(SceneObject& object, Component& component) {
    // Staged objects of a load in progress are not in the world yet; their
    // creation moment comes when the load commits.
    if (m_loading || !object.m_inWorld || object.m_destroyed || component.m_awoken) return;
    // Set before the call, so that a nested path to this component cannot wake it a second time.
    component.m_awoken = true;
    component.awake();
}

void Engine::removeObject(SceneObject& object) { markDestroyed(object); }

// Sets flags and frees nothing, so it may be called while a pass is walking the objects. An object
// already flagged ends the recursion, which makes repeated removal harmless.
void Engine::markDestroyed(SceneObject& object) {
    if (object.m_destroyed) return;
    object.m_destroyed = true;
    for (auto& c : object.m_components) c->m_destroyed = true;
    for (SceneObject* child : object.m_children) markDestroyed(*child);
    m_sweepNeeded = true;
}

void Engine::sweep() {
    while (m_sweepNeeded) {
        // Cleared before the work, so a removal inside onDestroy sets it again and brings another
        // round.
        m_sweepNeeded = false;
        std::vector<std::shared_ptr<SceneObject>> gone;
        for (const auto& o : m_objects) {
            if (o->m_destroyed) gone.push_back(o);
        }
        std::erase_if(m_objects, [](const auto& o) { return o->m_destroyed; });
        for (const auto& o : gone) {
            // A parent that stays must drop its raw pointer to the child. If A goes with its child
            // B, both are in gone and no link is cut; if only B goes, it is erased from A's
            // children.
            if (o->m_parent != nullptr && !o->m_parent->m_destroyed) std::erase(o->m_parent->m_children, o.get());
        }
        // onDestroy may remove more objects: the loop picks them up.
        for (const auto& o : gone) {
            for (std::size_t i = 0; i < o->m_components.size(); ++i) {
                auto c = o->m_components[i];
                // Pairs onDestroy with awake: a component that was never awoken is not told.
                if (c->m_awoken) c->onDestroy();
            }
        }
    }
}

SceneObject* Engine::find(std::string_view path) const { return findIn(m_objects, path); }

// The pointers are borrowed and may dangle after the next sweep, so callers should not keep them
// across frames.
std::vector<SceneObject*> Engine::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(m_objects.size());
    for (const auto& o : m_objects) {
        if (!o->destroyed()) out.push_back(o.get());
    }
    return out;
}

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : m_objects) {
        if (!o->destroyed() && o->parent() == nullptr) out.push_back(o.get());
    }
    return out;
}

// Starts each component once, when its object is active and it is enabled; until then it is passed
// over and tried again next frame. The object count is fixed at the beginning, but the size is
// tested too, since a load made inside a callback can shrink the list. The component count is read
// afresh, so one added by a start can start in the same pass.
void Engine::runStarts() {
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count && i < m_objects.size(); ++i) {
        std::shared_ptr<SceneObject> o = m_objects[i];
        if (o->m_destroyed || !o->activeInHierarchy()) continue;
        for (std::size_t j = 0; j < o->m_components.size(); ++j) {
            std::shared_ptr<Component> c = o->m_components[j];
            if (c->m_destroyed || !c->m_enabled || c->m_started || !c->m_awoken) continue;
            c->m_started = true;
            c->start();
            // A start may remove or deactivate its own object; the remaining components then wait,
            // unstarted, until the object is active again.
            if (o->m_destroyed || !o->activeInHierarchy()) break;
        }
    }
}

// Walks like runStarts but requires m_started, so a component added during this pass is skipped
// and gets its start next frame before its first update.
void Engine::runUpdates() {
    const std::size_t count = m_objects.size();
    for (std::size_t i = 0; i < count && i < m_objects.size(); ++i) {
        std::shared_ptr<SceneObject> o = m_objects[i];
        if (o->m_destroyed || !o->activeInHierarchy()) continue;
        for (std::size_t j = 0; j < o->m_components.size(); ++j) {
            std::shared_ptr<Component> c = o->m_components[j];
            if (c->m_destroyed || !c->m_enabled || !c->m_started) continue;
            c->update();
            if (o->m_destroyed || !o->activeInHierarchy()) break;
        }
    }
}

void Engine::frame(double frameSeconds) {
    // Written as a negation so that NaN also becomes 0; a plain test for less than 0 would let it
    // through into the game time for good.
    if (!(frameSeconds >= 0)) frameSeconds = 0;
    if (m_pending) {
        // Copied and cleared before loading, so a loadScene called from an awake of the new scene
        // stays pending for the next frame instead of being wiped.
        const LoadRequest r = *m_pending;
        m_pending.reset();
        applyLoad(r);
    }
    m_time.m_frameTime = frameSeconds;
    m_time.m_gameTime += frameSeconds;
    ++m_time.m_frameCount;

    // A system may add another during its call, which can reallocate the vector; the index and the
    // copied pointer survive that, and the newcomer joins the same pass.
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        auto s = m_systems[i];
        s->beginFrame(*this);
    }
    runFrameWork(m_time.m_gameTime);
    runStarts();

    m_fixedOwed += frameSeconds;
    int steps = 0;
    // Whole steps are paid off and the remainder carries over: with 2.5 steps owed, two run and
    // 0.5 waits for the next frame.
    while (m_fixedOwed + kTimeEpsilon >= GameTime::kFixedStep && steps < kMaxFixedStepsPerFrame) {
        m_time.m_inFixedStep = true;
        for (std::size_t i = 0; i < m_systems.size(); ++i) {
            auto s = m_systems[i];
            s->fixedStep(*this, GameTime::kFixedStep);
        }
        m_time.m_inFixedStep = false;
        m_fixedOwed -= GameTime::kFixedStep;
        ++steps;
    }
    // At the cap, at most one step stays owed. A stall worth 20 steps runs 8, and the 12 left are
    // cut to 1.
    if (steps == kMaxFixedStepsPerFrame) m_fixedOwed = std::min(m_fixedOwed, GameTime::kFixedStep);
    // A step admitted by the epsilon can push the debt slightly below zero.
    if (m_fixedOwed < 0) m_fixedOwed = 0;

    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        auto s = m_systems[i];
        s->beforeUpdate(*this);
    }
    runUpdates();
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        auto s = m_systems[i];
        s->afterUpdate(*this);
    }
    sweep();
}

bool Engine::takesPart(const SceneObject& o) { return !o.m_destroyed && o.activeInHierarchy(); }

void Engine::deliverContact(SceneObject& receiver, SceneObject& other, bool is3D) {
    if (receiver.m_destroyed || !receiver.activeInHierarchy()) return;
    for (std::size_t j = 0; j < receiver.m_components.size(); ++j) {
        std::shared_ptr<Component> c = receiver.m_components[j];
        // Tests m_awoken rather than m_started, so a contact can reach a component before its
        // start has run.
        if (c->m_destroyed || !c->m_enabled || !c->m_awoken) continue;
        if (is3D) {
            c->onContactBegin3D(other);
        } else {
            c->onContactBegin2D(other);
        }
        if (receiver.m_destroyed || !receiver.activeInHierarchy()) return;
    }
}

// The shared pointers keep both objects in memory even if a handler causes a sweep. If a handler
// of a removes b, the other components of a are still told of b, but b itself is told nothing.
void Engine::dispatchContact2D(SceneObject& a, SceneObject& b) {
    if (!takesPart(a) || !takesPart(b)) return;
    auto keepA = a.shared_from_this();
    auto keepB = b.shared_from_this();
    deliverContact(a, b, false);
    deliverContact(b, a, false);
}

void Engine::dispatchContact3D(SceneObject& a, SceneObject& b) {
    if (!takesPart(a) || !takesPart(b)) return;
    auto keepA = a.shared_from_this();
    auto keepB = b.shared_from_this();
    deliverContact(a, b, true);
    deliverContact(b, a, true);
}

void Engine::setScreenSize(int width, int height) {
    // A screen reported as 0 by 0, as for a minimized window, is stored as 1 by 1.
    m_screenWidth = std::max(1, width);
    m_screenHeight = std::max(1, height);
}

void Engine::addSystem(std::shared_ptr<EngineSystem> system) {
    // Null is dropped here because the loops over m_systems call through the pointer without a
    // check.
    if (system) m_systems.push_back(std::move(system));
}

bool Engine::isPointerOverControl() const {
    return std::any_of(m_systems.begin(), m_systems.end(),
                       [&](const auto& s) { return s->pointerOverControl(*this); });
}

void Engine::draw(Canvas& canvas) {
    // A copy fitted to this canvas; m_camera itself is unchanged, and the size comes from the
    // canvas, not from setScreenSize.
    const Camera2D view = m_camera.fittedTo(canvas.width(), canvas.height());
    DrawContext context{canvas, view, canvas.width(), canvas.height()};
    const RectF screen{0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
    if (view.backgroundTop == view.backgroundBottom) {
        canvas.clear(view.backgroundTop);
    } else {
        canvas.fillGradient(screen, view.backgroundTop, view.backgroundBottom);
    }

    // Exactly one of the two pointers is set. Both are borrowed, so a draw call must not cause a
    // sweep, which could free a component still in the list.
    struct Item {
        float order;
        Component* component;
        EngineSystem* system;
    };
    std::vector<Item> items;
    for (const auto& o : m_objects) {
        if (o->m_destroyed || !o->activeInHierarchy()) continue;
        for (const auto& c : o->m_components) {
            if (!c->m_destroyed && c->m_enabled && c->drawPass() == DrawPass::World)
                items.push_back({c->drawOrder(), c.get(), nullptr});
        }
    }
    for (const auto& s : m_systems) items.push_back({s->drawOrder(), nullptr, s.get()});
    // Stability settles ties: components keep object order, and systems, appended last, follow
    // components of equal order. Components at 2 and 0 with a system at 0 draw as component 0,
    // system 0, component 2.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    for (const Item& item : items) {
        if (item.component != nullptr) {
            item.component->draw(context);
        } else {
            item.system->drawWorld(*this, context);
        }
    }
    // Drawn after the whole world pass, in the order the systems were added; drawOrder plays no
    // part here.
    for (const auto& s : m_systems) s->drawUi(*this, context);
}

}  // namespace Mivo::platform::scene
