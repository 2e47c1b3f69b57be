#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <mivo/platform/physics/PhysicsTypes.h>
#include <mivo/platform/water/WorkerPool.h>

namespace Mivo::platform::water {

using physics::Vec2;

// The tuning of the fluid. Lengths are given relative to the drop radius so that one set
// of numbers serves drops of any size.
struct FluidParams {
    float radius = 0.08f;             // world units; the drops' collision radius
    float smoothing = 3.0f;           // interaction range, in radii
    float spacing = 2.0f;             // distance between neighbours at rest, in radii
    float stiffness = 0.5f;           // share of the density error corrected per step (0 to 1)
    float nearStiffness = 0.02f;      // short-range push that keeps drops from overlapping (per fluid step)
    float cohesion = 0.0f;            // pull of thin water together (surface tension), 0 to 1
    float viscosity = 0.02f;          // linear damping of relative motion between neighbours
    float damping = 0.5f;             // share of their approach speed neighbours lose (at contact)
    float maxSpeed = 25.0f;           // world units per second
    int relaxIterations = 1;
    // Steps of the fluid per fixed step of the world: the density error a step leaves
    // falls with the square of the step, so deep water keeps its volume and stays calm.
    int substeps = 5;
    // Speed every drop loses per second, whatever its speed (world units per second
    // squared): what is left of the motion of settled water stops. It also holds a surface
    // sloped less than about asin(restDrag / gravity), so it is kept small: a pool levels
    // out to within a third of a degree before it stops.
    float restDrag = 0.05f;
    // A drop slower than this (world units per second) for `sleepTime` seconds falls
    // asleep: it lies still and costs next to nothing until something wakes it. 0: never.
    float sleepSpeed = 0.05f;
    float sleepTime = 0.5f;
};

// The share lost in each of `substeps` steps that adds up to `share` lost in all of them.
float perSubstep(float share, int substeps);

// A position-based particle fluid: neighbours on a sorted grid; per particle a density and
// a near density with the kernels of double density relaxation (Clavet et al.); the density
// error corrected by moving the particles, scaled per particle by the constraint's gradient
// as position-based fluids do (Macklin and Mueller), which keeps one relaxation round stable
// however compressed the water gets; a short-range near pressure against clumping; the
// velocities taken from the motion; then viscosity and a damping of approaches.
//
// One step is split so that the collision against the rigid bodies can run between the
// relaxation and the velocity update:
//   begin(active, ...)   gravity, prediction, neighbour grid, pairs, densities
//   relax()              pressure
//   (the caller moves `x` out of the colliders, from `x0`)
//   finish(dt)           velocities and viscosity, written back to the particles
// During a step the working set is held in grid order; `slot[k]` names the particle.
//
// The grid has rows one interaction range tall; within a row the particles are sorted by
// x, finely quantised. A particle's neighbours are then the particles after it in its row
// up to one range to the right, and one window of the next row, one range to each side:
// two contiguous runs of the sorted keys, whose ends only move forward from particle to
// particle. Nothing is allocated once the buffers have grown to the water's size.
//
// The passes may run on a pool of workers. The working set is cut into bands of whole
// rows (at least 256 particles each, about 32 bands at most; where the cuts fall depends
// on the particles alone): a pair reaches at most the next row, so a band's pairs touch
// only its own particles and the first row of the next band. The passes that add up over
// pairs run the even bands, then the odd ones, each band in order: the same sums in the
// same order whatever the number of workers, and the same positions bit for bit. The
// passes over particles or pairs alone are cut into chunks of any size.
class ParticleFluid {
public:
    // The workers the passes run on (null: in place). The pool outlives the fluid's use of it.
    void setPool(WorkerPool* pool) { m_pool = pool; }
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
    std::span<const Vec2> positions() const { return m_pos; }
    std::span<Vec2> velocities() { return m_vel; }
    // A fixed particle takes part in the steps as a neighbour that does not move (a
    // sleeping drop beside awake ones): it pushes and is not pushed, and stays at rest.
    void setFixed(std::uint32_t slot, bool fixed) { m_fixedSlot[slot] = fixed ? 1 : 0; }

    void begin(std::span<const std::uint32_t> active, Vec2 gravity, float dt);
    void relax();
    // `last`: the last fluid step of the world step, which takes the viscosity of all and
    // writes the particles back (until then the state stays in the working set).
    void finish(float dt, bool last = true);

    // The working set, in grid order (valid between begin and finish).
    std::size_t count() const { return m_slot.size(); }
    const std::vector<std::uint32_t>& slots() const { return m_slot; }
    std::vector<float> x, y;    // current (predicted, then corrected) positions
    std::vector<float> x0, y0;  // positions at the start of the step
    std::size_t pairCount() const { return m_pairCount; }
    // The pairs of the last step, in working indices: those of i are [pairRuns()[i],
    // pairRuns()[i + 1]) of pairPartners(); fixedFlags() per working index.
    std::span<const std::uint32_t> pairRuns() const { return {m_runStart.data(), m_slot.empty() ? 0 : m_slot.size() + 1}; }
    std::span<const std::uint32_t> pairPartners() const { return {m_pj.data(), m_pairCount}; }
    std::span<const std::uint8_t> fixedFlags() const { return {m_fixed.data(), m_slot.size()}; }


private:
    // f(task) for each task, on the workers when this step uses them.
    template <class F>
    void parallel(std::size_t tasks, F&& f) {
        if (m_parallel)
            m_pool->run(tasks, f);
        else
            for (std::size_t t = 0; t < tasks; ++t) f(t);
    }
    // f(first, last) over [0, count) in chunks.
    template <class F>
    void overChunks(std::size_t count, F&& f) {
        const std::size_t chunk = chunkFor(count);
        const std::size_t chunks = (count + chunk - 1) / chunk;
        parallel(chunks, [&](std::size_t c) { f(c * chunk, std::min(count, (c + 1) * chunk)); });
    }
    // A few chunks per worker, so that none waits long for the last; the passes over chunks
    // give the same result however they are cut.
    std::size_t chunkFor(std::size_t count) const {
        if (!m_parallel) return std::max<std::size_t>(count, 1);
        const std::size_t share = 2 * static_cast<std::size_t>(m_pool->workers());
        return std::max<std::size_t>(512, (count + share - 1) / share);
    }
    // f(first, last) for every band: the even ones, then the odd ones.
    template <class F>
    void overBands(F&& f) {
        const std::size_t bands = m_bandStart.size() - 1;
        for (std::size_t phase = 0; phase < 2; ++phase)
            parallel((bands + 1 - phase) / 2, [&](std::size_t t) {
                const std::size_t b = 2 * t + phase;
                f(m_bandStart[b], m_bandStart[b + 1]);
            });
    }
    void cutBands(std::size_t n);
    // The pairs of the particles [first, last) into j, dx, dy from `count` on (the buffers
    // grown when they must), each particle's first pair into runStart; returns the count.
    std::size_t searchPairs(std::size_t first, std::size_t last, std::vector<std::uint32_t>& js, std::vector<float>& dxs,
                            std::vector<float>& dys, std::size_t count, std::uint32_t* runStart);
    bool sameAsLast(std::span<const std::uint32_t> active) const;
    void startOrder(std::span<const std::uint32_t> active);
    void sortByKey(std::size_t n, std::uint32_t maxKey);
    void radixSort(std::size_t n, std::uint32_t maxKey);
    void findPairs();
    void pairWeights();
    struct Term;
    // The weights and directions of `count` pairs from their offsets.
    static void weigh(const float* dxs, const float* dys, std::size_t count, float invH, Term* term);
    void refreshPairs();
    void accumulateDensity(bool zeroed);
    void pressureCoefficients();
    void movePairs();
    template <bool kWithFixed>
    void movePairsWith();
    struct Delta;
    void writeBack(float dt, const Delta* dv, bool last);
    void flush();

    WorkerPool* m_pool = nullptr;
    bool m_parallel = false;  // this step's passes run on the pool
    std::vector<std::size_t> m_bandStart;  // the bands: [m_bandStart[b], m_bandStart[b + 1])
    // Each band's pairs while the bands search apart, then gathered into the pair list.
    struct BandPairs {
        std::vector<std::uint32_t> j;
        std::vector<float> dx, dy;
        std::size_t count = 0;
    };
    std::vector<BandPairs> m_bandPairs;
    bool m_weighed = false;  // the bands made the weights as they laid their pairs out
    struct ChunkBox {
        float minX, minY, maxX, maxY;
    };
    std::vector<ChunkBox> m_chunkBox;      // per chunk of particles, in `begin`
    std::vector<std::uint8_t> m_chunkFixed;
    std::vector<std::uint8_t> m_chunkSorted;  // per chunk of the sort: its run sorted
    static constexpr std::size_t kMinBand = 256, kMaxBands = 32;

    FluidParams m_params;
    float m_h = 0.28f;
    float m_restDensity = 1.1f;
    float m_gradEpsilon = 1.0f;

    std::vector<Vec2> m_pos, m_vel;

    // Grid: key = row * m_width + quantised x.
    float m_originX = 0.0f, m_originY = 0.0f, m_invH = 1.0f, m_invQuant = 1.0f;
    std::uint32_t m_width = 1;
    std::vector<std::uint32_t> m_key, m_slot, m_tmpKey, m_tmpSlot, m_radixCount;
    std::vector<std::uint32_t> m_lastActive;  // the particles in play in the last step
    std::vector<std::uint32_t> m_mark;  // per slot: in play this step (m_stamp), or placed (m_stamp + 1)
    std::uint32_t m_stamp = 0;
    std::vector<float> m_px, m_py;          // predicted positions, grid order
    std::vector<std::uint8_t> m_fixedSlot;  // per slot
    std::vector<std::uint8_t> m_fixed;      // per working index, 1 when fixed
    bool m_anyFixed = false;

    // Pairs (i < j in grid order): the pairs of working index i are [m_runStart[i],
    // m_runStart[i + 1]); each with j and its term: the weight w = 1 - r/h, w^2, and the unit
    // vector u from j to i. The passes over pairs work on four (or two) lanes at once; the
    // records are laid out so that the compiler packs them into vector registers.
    struct alignas(16) Term {
        float w, w2, ux, uy;
    };
    std::vector<std::uint32_t> m_runStart, m_pj, m_pi;
    std::vector<Term> m_term;
    std::vector<float> m_dx, m_dy;  // the search's offsets from i to j, until the terms are made
    std::size_t m_pairCount = 0;

    // Per particle: the sums of the density pass (sum w^2, sum w^3 and sum w u over the
    // pairs where it is j, less those where it is i), then the pressure coefficients.
    struct alignas(16) Density {
        float rho, rhoNear, gx, gy;
    };
    // A pair moves apart by (a_i + a_j) w + (b_i + b_j) w^2. A fixed particle has no
    // coefficients of its own (f = 1): its partner's stand in, so the partner alone moves
    // as far as the two would have.
    struct alignas(16) Coefficients {
        float a, b, f, unused;
    };
    struct Delta {
        float x, y;
    };
    std::vector<Density> m_density;
    std::vector<Coefficients> m_coef;
    std::vector<Delta> m_delta, m_v;
    // The last step's state, in its order, while the sort puts it into the new one.
    std::vector<float> m_oldX, m_oldY, m_oldPx, m_oldPy;
    std::vector<Delta> m_oldV;
    std::vector<std::uint32_t> m_oldSlot;
    bool m_carried = false;  // the working set holds the state (positions x, velocities m_v)
};

}  // namespace Mivo::platform::water
