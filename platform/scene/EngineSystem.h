#pragma once

#include <mivo/Export.h>

namespace Mivo::platform::scene {

class Engine;
struct DrawContext;

// A system that plugs into the engine's frame loop: physics, water, the user
// interface. Every hook has an empty default. Registered with Engine::addSystem;
// systems live across scene loads.
//
// The frame, in order (Engine::frame):
//   1. a scene load asked for in the last frame is applied (creation moments run)
//   2. frame time and game time advance
//   3. beginFrame (the HTTP client's poll completes the requests that ended), then
//      the main-thread queue runs (work posted by other threads)
//   4. the step-wise tasks advance
//   5. first-frame moments of components that have not started
//   6. fixedStep, zero or more times: one per 1/60 s of game time owed. Physics
//      steps here and raises contacts with Engine::dispatchContact2D / 3D.
//   7. beforeUpdate (the user interface turns pointer presses into clicks)
//   8. every-frame moments of components
//   9. afterUpdate
//  10. removed objects go (onDestroy moments)
// Drawing (Engine::draw) is separate, after the frame: the backdrop, then the
// world pass, where drawWorld runs in drawOrder among the world components,
// then drawUi.
class MIVO_EXPORT EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Time has advanced; before the main-thread queue runs.
    virtual void beginFrame(Engine&) {}
    // A scene load was applied; the new scene's creation moments have run.
    virtual void onSceneLoaded(Engine&) {}
    // One deterministic step of `step` seconds (GameTime::kFixedStep).
    virtual void fixedStep(Engine&, double step) { (void)step; }
    virtual void beforeUpdate(Engine&) {}
    virtual void afterUpdate(Engine&) {}
    // Draws into the world pass at `drawOrder` among the world components
    // (a shape of order 0 is drawn before a system of order 1).
    virtual void drawWorld(Engine&, DrawContext&) {}
    virtual float drawOrder() const { return 0; }
    // Draws above the world; systems draw in the order they were added.
    virtual void drawUi(Engine&, DrawContext&) {}
    // True when the pointer is over a control this system owns.
    virtual bool pointerOverControl(const Engine&) const { return false; }
};

}  // namespace Mivo::platform::scene
