#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace platform::water {

using physics::Vec2;

// The tuning of the fluid. Lengths are given relative to the drop radius so that one set
// of numbers serves drops of any size.
struct FluidParams {
    float radius = 0.08f;             // world units; the drops' collision radius
    float smoothing = 3.0f;           // interaction range, in radii
    float spacing = 2.0f;             // distance between neighbours at rest, in radii
    float stiffness = 0.3f;           // share of the density error corrected per step (0 to 1)
    float nearStiffness = 0.05f;      // short-range push that keeps drops from overlapping
    float cohesion = 0.0f;            // pull of thin water together (surface tension), 0 to 1
    float viscosity = 0.02f;          // linear damping of relative motion between neighbours
    float damping = 0.5f;             // share of their approach speed neighbours lose (at contact)
    float maxSpeed = 25.0f;           // world units per second
    int relaxIterations = 1;
};

// A position-based particle fluid: neighbours on a sorted grid; per particle a density and
// a near density with the kernels of double density relaxation (Clavet et al.); the density
// error corrected by moving the particles, scaled per particle by the constraint's gradient
// as position-based fluids do (Macklin and Mueller), which keeps one relaxation round stable
// however compressed the water gets; a short-range near pressure against clumping; the
// velocities taken from the motion; then viscosity and a damping of approaches.
//
// One step is split so that the collision against the rigid bodies can run between the
// relaxation and the velocity update:
//   begin(active, ...)   gravity, prediction, neighbour grid, pairs
//   relax()              pressure
//   (the caller moves `x` out of the colliders, from `x0`)
//   finish(dt)           velocities and viscosity, written back to the particles
// During a step the working set is held in grid order; `slot[k]` names the particle.
class ParticleFluid {
public:
    void setParams(const FluidParams& params);
    const FluidParams& params() const { return m_params; }
    float interactionRadius() const { return m_h; }

    // The particles: one slot each, whether in play or not.
    void resize(std::size_t slots);
    std::size_t size() const { return m_pos.size(); }
    Vec2& position(std::uint32_t slot) { return m_pos[slot]; }
    Vec2& velocity(std::uint32_t slot) { return m_vel[slot]; }
    Vec2 position(std::uint32_t slot) const { return m_pos[slot]; }
    Vec2 velocity(std::uint32_t slot) const { return m_vel[slot]; }

    void begin(std::span<const std::uint32_t> active, Vec2 gravity, float dt);
    void relax();
    void finish(float dt);

    // The working set, in grid order (valid between begin and finish).
    std::size_t count() const { return m_slot.size(); }
    const std::vector<std::uint32_t>& slots() const { return m_slot; }
    std::vector<float> x, y;    // current (predicted, then corrected) positions
    std::vector<float> x0, y0;  // positions at the start of the step
    std::size_t pairCount() const { return m_pairCount; }

    // Working indices whose predicted position lies in the box (appended to `out`).
    void query(float minX, float minY, float maxX, float maxY, std::vector<std::uint32_t>& out) const;
    // The largest distance of any particle from its predicted position (x, y or x0, y0).
    float maxDeviation() const;

private:
    std::uint32_t keyOf(float px, float py) const;
    void sortByKey(std::size_t n);
    void findPairs();
    void refreshPairs();
    void accumulateDensity();
    void applyPressure();

    FluidParams m_params;
    float m_h = 0.28f;
    float m_restDensity = 1.1f;

    std::vector<Vec2> m_pos, m_vel;

    // Grid.
    float m_originX = 0.0f, m_originY = 0.0f, m_invCell = 1.0f;
    std::vector<std::uint32_t> m_key, m_slot, m_tmpKey, m_tmpSlot;
    std::vector<float> m_px, m_py;  // predicted positions, grid order
    std::vector<float> m_vx, m_vy;

    // Pairs (i < j in grid order), with weight 1 - r/h and the unit vector from i to j.
    std::vector<std::uint32_t> m_pi, m_pj;
    std::vector<float> m_pw, m_pnx, m_pny;
    std::size_t m_pairCount = 0;
    // The pairs of working index i are m_pairs[m_runStart[i] .. m_runStart[i + 1]).
    std::vector<std::uint32_t> m_runStart;

    std::vector<float> m_rho, m_rhoNear, m_dx, m_dy;
    std::vector<float> m_grad2, m_gradX, m_gradY;  // the density constraint's gradient, per particle
    float m_gradEpsilon = 1.0f;
};

}  // namespace platform::water
