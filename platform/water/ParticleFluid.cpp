#include <mivo/platform/water/ParticleFluid.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace Mivo::platform::water {
namespace {

// Quanta of x per interaction range: fine enough that a row's window of candidates is
// hardly wider than the range itself.
constexpr float kQuantaPerRange = 16.0f;
// A pair closer than one range is at most this many quanta apart, rounding included.
constexpr std::uint64_t kWindow = 17;
// Rows and x quanta are counted to 65534 at most, so every key stays below the sentinel.
constexpr std::uint32_t kMaxCell = 65534;
constexpr std::uint32_t kSentinel = 0xFFFFFFFFu;
constexpr std::size_t kSentinels = 4;

// Density of a particle in a hexagonal lattice of the given spacing (in smoothing lengths).
float latticeDensity(float spacingOverH) {
    const std::array<float, 3> rings = {1.0f, std::sqrt(3.0f), 2.0f};
    float rho = 0.0f;
    for (float ring : rings) {
        const float w = 1.0f - ring * spacingOverH;
        if (w > 0.0f) rho += 6.0f * w * w;
    }
    return rho;
}

// floor(v) clamped to [0, maxCell]; NaN counts as 0. Monotone, so the order of positions
// is kept and clamped particles are merely tested against more candidates.
std::uint32_t toCell(float v, std::uint32_t maxCell) {
    if (!(v > 0.0f)) return 0;
    // Through a signed conversion: one instruction where an unsigned one takes several.
    return v < static_cast<float>(maxCell) ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) : maxCell;
}

// Insertion sort of (key, slot) over [first, last), stable; false (the run left partly
// sorted) when it would move entries more than `budget` places in all.
bool insertionSort(std::uint32_t* keys, std::uint32_t* slots, std::size_t first, std::size_t last, std::size_t budget) {
    for (std::size_t k = first + 1; k < last; ++k) {
        const std::uint32_t key = keys[k];
        if (key >= keys[k - 1]) continue;
        const std::uint32_t slot = slots[k];
        std::size_t m = k;
        do {
            keys[m] = keys[m - 1];
            slots[m] = slots[m - 1];
            --m;
        } while (m > first && keys[m - 1] > key);
        keys[m] = key;
        slots[m] = slot;
        if (k - m > budget) return false;
        budget -= k - m;
    }
    return true;
}

}  // namespace

float perSubstep(float share, int substeps) {
    if (substeps <= 1) return share;
    return 1.0f - std::pow(1.0f - std::clamp(share, 0.0f, 1.0f), 1.0f / static_cast<float>(substeps));
}

void ParticleFluid::setParams(const FluidParams& params) {
    m_params = params;
    m_params.relaxIterations = std::max(1, params.relaxIterations);
    m_params.substeps = std::max(1, params.substeps);
    m_h = params.radius * params.smoothing;
    m_restDensity = latticeDensity(params.spacing / params.smoothing);
    m_invH = 1.0f / m_h;
    m_invQuant = kQuantaPerRange / m_h;
    // The gradient term of a particle at rest in the lattice (six neighbours, no net
    // gradient); a share of it regularises particles with few neighbours, so a lone drop
    // at the surface is not flung off by a large correction.
    const float wRest = std::max(0.05f, 1.0f - params.spacing / params.smoothing);
    const float gRest = 2.0f * wRest;  // in units of 1/h
    m_gradEpsilon = 0.5f * 6.0f * gRest * gRest;
}

void ParticleFluid::resize(std::size_t slots) {
    m_pos.assign(slots, {});
    m_vel.assign(slots, {});
    m_fixedSlot.assign(slots, 0);
    m_fixed.reserve(slots);


    // Room for every particle in play and a dense packing of pairs, so that no step
    // allocates (a step needing more pairs still grows the pair buffers).
    for (auto* v : {&x, &y, &x0, &y0, &m_px, &m_py, &m_oldX, &m_oldY, &m_oldPx, &m_oldPy}) v->reserve(slots);
    m_oldV.reserve(slots);
    m_oldSlot.reserve(slots);
    m_carried = false;
    for (auto* v : {&m_slot, &m_tmpSlot, &m_lastActive}) v->reserve(slots);
    // The key buffers trade places in the radix sort; both hold the sentinels in turn.
    m_key.reserve(slots + kSentinels);
    m_tmpKey.reserve(slots + kSentinels);
    m_radixCount.reserve(3 * 2048);
    m_runStart.reserve(slots + 1);
    m_v.reserve(slots);
    m_delta.reserve(slots);
    m_density.reserve(slots);
    m_coef.reserve(slots);
    const std::size_t pairs = 8 * slots + 64;
    m_pj.reserve(pairs);
    m_pi.reserve(pairs);
    m_dx.reserve(pairs);
    m_dy.reserve(pairs);
    m_term.reserve(pairs);
    m_slot.clear();
    m_lastActive.clear();
    m_mark.assign(slots, 0);
    m_stamp = 0;
    m_bandStart.reserve(kMaxBands + 2);
    m_chunkBox.reserve(slots / 256 + 2);
    m_chunkFixed.reserve(slots / 256 + 2);
    m_chunkSorted.reserve(slots / 256 + 2);
}

// Usually the same particles as in the last step.
bool ParticleFluid::sameAsLast(std::span<const std::uint32_t> active) const {
    return active.size() == m_lastActive.size() && active.size() == m_slot.size() &&
           std::equal(active.begin(), active.end(), m_lastActive.begin());
}

// The particles in play in the grid order of the last step, then any others in the order
// given: from step to step the sort then hardly has to move anything. (With the same
// particles as in the last step the last order is the start: nothing to do.)
void ParticleFluid::startOrder(std::span<const std::uint32_t> active) {
    m_lastActive.assign(active.begin(), active.end());
    if (m_mark.size() != m_pos.size() || m_stamp > 0xFFFFFFF0u) {
        m_mark.assign(m_pos.size(), 0);
        m_stamp = 0;
    }
    m_stamp += 2;
    const std::uint32_t now = m_stamp, taken = m_stamp + 1;
    for (const std::uint32_t s : active) m_mark[s] = now;
    m_tmpSlot.clear();
    for (const std::uint32_t s : m_slot)
        if (s < m_mark.size() && m_mark[s] == now) {
            m_tmpSlot.push_back(s);
            m_mark[s] = taken;
        }
    for (const std::uint32_t s : active)
        if (m_mark[s] == now) {
            m_tmpSlot.push_back(s);
            m_mark[s] = taken;
        }
    m_slot.swap(m_tmpSlot);
}

void ParticleFluid::begin(std::span<const std::uint32_t> active, Vec2 gravity, float dt) {
    // Between the fluid steps of one world step the state stays in working order; it goes
    // back to the particles at the last one (or here, should the working set change).
    const bool sameSet = sameAsLast(active);
    if (m_carried && !sameSet) flush();
    const bool carried = m_carried;
    m_carried = false;
    if (!sameSet) startOrder(active);
    const std::size_t n = m_slot.size();
    m_parallel = m_pool != nullptr && m_pool->threadsFor(n) > 1;
    m_key.resize(n);
    m_pairCount = 0;
    m_runStart.assign(n + 1, 0);
    if (n == 0) {
        for (auto* v : {&x, &y, &x0, &y0, &m_px, &m_py}) v->clear();
        m_v.clear();
        m_fixed.clear();
        return;
    }
    // The state at the start of the step, in the order of the last step: carried over from
    // the last fluid step, or read from the particles, on the workers: each reads its own
    // share of the working set, which stays in its core's cache for the passes after.
    if (!carried) {
        x.resize(n), y.resize(n), m_v.resize(n);
        overChunks(n, [this](std::size_t first, std::size_t last) {
            for (std::size_t k = first; k < last; ++k) {
                const std::uint32_t s = m_slot[k];
                x[k] = m_pos[s].x;
                y[k] = m_pos[s].y;
                m_v[k] = {m_vel[s].x, m_vel[s].y};
            }
        });
    }
    // Gravity and the speed limit, then the predicted positions (kept in the temporaries
    // until the sort puts them in grid order).
    m_px.resize(n), m_py.resize(n);
    const float maxSpeed = m_params.maxSpeed;
    const float maxSpeed2 = maxSpeed * maxSpeed;
    // Each chunk's box of the predicted positions, then theirs: a minimum is the same in
    // any order.
    const std::size_t kChunk = chunkFor(n);
    m_chunkBox.resize((n + kChunk - 1) / kChunk);
    {
        Delta* vel = m_v.data();
        const float* cx = x.data();
        const float* cy = y.data();
        float* ppx = m_px.data();
        float* ppy = m_py.data();
        const std::uint8_t* fixedSlot = m_fixedSlot.data();
        const std::uint32_t* slots = m_slot.data();
        ChunkBox* boxes = m_chunkBox.data();
    parallel(m_chunkBox.size(), [=](std::size_t c) {
        // The numbers as locals: a float stored through a pointer might otherwise be one of
        // the closure's, and be loaded again at every particle.
        const Vec2 g = gravity * dt;
        const float step = dt, limit = maxSpeed, limit2 = maxSpeed2;
        float minX = std::numeric_limits<float>::max(), minY = minX;
        float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
        for (std::size_t k = c * kChunk; k < std::min(n, (c + 1) * kChunk); ++k) {
            Vec2 v = Vec2{vel[k].x, vel[k].y} + g;
            const float v2 = v.x * v.x + v.y * v.y;
            if (v2 > limit2) v = v * (limit / std::sqrt(v2));
            if (fixedSlot[slots[k]]) v = {};
            vel[k] = {v.x, v.y};
            const Vec2 p = Vec2{cx[k], cy[k]} + v * step;
            ppx[k] = p.x;
            ppy[k] = p.y;
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        boxes[c] = {minX, minY, maxX, maxY};
    });
    }
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const ChunkBox& b : m_chunkBox) {
        minX = std::min(minX, b.minX);
        minY = std::min(minY, b.minY);
        maxX = std::max(maxX, b.maxX);
        maxY = std::max(maxY, b.maxY);
    }
    m_originX = minX;
    m_originY = minY;
    const std::uint32_t lastRow = toCell((maxY - minY) * m_invH, kMaxCell);
    m_width = toCell((maxX - minX) * m_invQuant, kMaxCell) + 1;
    const float ox = m_originX, oy = m_originY, invH = m_invH, invQ = m_invQuant;
    const std::uint32_t width = m_width, lastX = m_width - 1;
    std::uint32_t* keys = m_key.data();
    // The sort carries each entry's place before it, then the particles follow.
    m_oldSlot.swap(m_slot);
    m_slot.resize(n);
    std::uint32_t* places = m_slot.data();
    const float* kx = m_px.data();
    const float* ky = m_py.data();
    // Each chunk's keys, and its run sorted by them while they are in the cache (see
    // sortByKey).
    const std::size_t sortChunk = chunkFor(n);
    m_chunkSorted.resize((n + sortChunk - 1) / sortChunk);
    std::uint8_t* sorted = m_chunkSorted.data();
    overChunks(n, [=](std::size_t first, std::size_t last) {
        const float left = ox, bottom = oy, inRow = invH, inQ = invQ;
        const std::uint32_t rows = lastRow, w = width, xs = lastX;
        for (std::size_t k = first; k < last; ++k) keys[k] = toCell((ky[k] - bottom) * inRow, rows) * w + toCell((kx[k] - left) * inQ, xs);
        for (std::size_t k = first; k < last; ++k) places[k] = static_cast<std::uint32_t>(k);
        // A run may take the budget of all the particles: where the water falls, drops cross
        // from row to row, and each moves a row's length in the order; a run holding most of
        // the falling water would otherwise fail where the whole array sorts fine.
        sorted[first / sortChunk] = insertionSort(keys, places, first, last, 2 * n + 64) ? 1 : 0;
    });
    sortByKey(n, lastRow * width + lastX);

    // Gather the working set in grid order: neighbours sit close in memory.
    x.swap(m_oldX), y.swap(m_oldY), m_v.swap(m_oldV), m_px.swap(m_oldPx), m_py.swap(m_oldPy);
    x.resize(n), y.resize(n), x0.resize(n), y0.resize(n), m_v.resize(n), m_px.resize(n), m_py.resize(n);
    m_fixed.resize(n);
    // Through local pointers: a byte stored through a member would make the compiler load
    // every member again (a byte may alias anything).
    std::uint32_t* slots = m_slot.data();
    std::uint8_t* fixed = m_fixed.data();
    const std::uint8_t* fixedSlot = m_fixedSlot.data();
    const std::uint32_t* oldSlot = m_oldSlot.data();
    const float *oldX = m_oldX.data(), *oldY = m_oldY.data(), *oldPx = m_oldPx.data(), *oldPy = m_oldPy.data();
    const Delta* oldV = m_oldV.data();
    float *cx = x.data(), *cy = y.data(), *sx = x0.data(), *sy = y0.data(), *ppx = m_px.data(), *ppy = m_py.data();
    Delta* v = m_v.data();
    // The density pass adds up from zero: cleared here, in a pass over the particles anyway.
    m_density.resize(n);
    Density* density = m_density.data();
    m_chunkFixed.resize(m_chunkBox.size());
    std::uint8_t* chunkFixed = m_chunkFixed.data();
    parallel(m_chunkBox.size(), [=](std::size_t c) {
        // The pointers as locals: a byte stored may alias anything, the closure's members too.
        std::uint32_t* const toSlot = slots;
        std::uint8_t* const toFixed = fixed;
        const std::uint8_t* const fromFixed = fixedSlot;
        const std::uint32_t* const fromSlot = oldSlot;
        const float *const fx = oldX, *const fy = oldY, *const fpx = oldPx, *const fpy = oldPy;
        const Delta* const fv = oldV;
        float *const tx = cx, *const ty = cy, *const t0x = sx, *const t0y = sy, *const tpx = ppx, *const tpy = ppy;
        Delta* const tv = v;
        Density* const td = density;
        const std::size_t first = c * kChunk, last = std::min(n, (c + 1) * kChunk);
        std::uint8_t anyFixed = 0;
        for (std::size_t k = first; k < last; ++k) {
            const std::uint32_t o = toSlot[k];
            const std::uint32_t s = fromSlot[o];
            toSlot[k] = s;
            toFixed[k] = fromFixed[s];
            anyFixed |= fromFixed[s];
            t0x[k] = fx[o];
            t0y[k] = fy[o];
            tv[k] = fv[o];
            tx[k] = tpx[k] = fpx[o];
            ty[k] = tpy[k] = fpy[o];
            td[k] = Density{0.0f, 0.0f, 0.0f, 0.0f};
        }
        chunkFixed[c] = anyFixed;
    });
    m_anyFixed = std::any_of(m_chunkFixed.begin(), m_chunkFixed.end(), [](std::uint8_t f) { return f != 0; });
    cutBands(n);
    findPairs();
    if (!m_weighed) pairWeights();
}

// The working state back to the particles, in place: their slots lie scattered in the
// working order, so split over the workers every cache line of theirs would be written by
// several cores (reading them back on the workers costs nothing of the kind).
void ParticleFluid::flush() {
    for (std::size_t k = 0; k < m_slot.size(); ++k) {
        const std::uint32_t s = m_slot[k];
        m_pos[s] = {x[k], y[k]};
        m_vel[s] = {m_v[k].x, m_v[k].y};
    }
    m_carried = false;
}

// A stable sort of (key, slot) by key. The order is mostly that of the last step, so an
// insertion sort finishes it in about one pass: each chunk of the particles has sorted its
// own run (on the workers, as it made its keys: m_chunkSorted tells which runs did), and
// here the few entries at the start of a run that belong before the end of the last are
// moved back into place. Where the water was stirred up so much that a run, or the joins,
// would move entries more than two places per particle in all, a stable LSD radix sort (in
// as few passes of at most 11 bits as the largest key needs) takes over. Every step of it
// keeps entries of one key in their order, so the result is the one stable order, however
// the chunks were cut and whichever sort finished it.
void ParticleFluid::sortByKey(std::size_t n, std::uint32_t maxKey) {
    std::uint32_t* keys = m_key.data();
    std::uint32_t* slots = m_slot.data();
    const std::size_t chunk = chunkFor(n);
    bool ok = std::all_of(m_chunkSorted.begin(), m_chunkSorted.end(), [](std::uint8_t s) { return s != 0; });
    // The runs joined: from each run's start, the entries smaller than what lies before
    // them, until one is not (the rest of its run is no smaller).
    std::size_t budget = 2 * n + 64;
    for (std::size_t b = chunk; ok && b < n; b += chunk) {
        for (std::size_t k = b; k < n && keys[k] < keys[k - 1]; ++k) {
            const std::uint32_t key = keys[k], slot = slots[k];
            std::size_t m = k;
            do {
                keys[m] = keys[m - 1];
                slots[m] = slots[m - 1];
                --m;
            } while (m > 0 && keys[m - 1] > key);
            keys[m] = key;
            slots[m] = slot;
            if (k - m > budget) {
                ok = false;
                break;
            }
            budget -= k - m;
        }
    }
    if (!ok) radixSort(n, maxKey);
}

// Stable LSD radix sort of (key, slot) by key; a digit that is the same for every key is
// skipped.
void ParticleFluid::radixSort(std::size_t n, std::uint32_t maxKey) {
    const auto bits = static_cast<std::uint32_t>(32 - std::countl_zero(maxKey));
    if (bits == 0 || n < 2) return;
    const std::uint32_t passes = (bits + 10) / 11;
    const std::uint32_t digit = (bits + passes - 1) / passes;
    const std::uint32_t radix = 1u << digit, mask = radix - 1;
    m_radixCount.assign(static_cast<std::size_t>(radix) * static_cast<std::size_t>(passes), 0);
    std::uint32_t* count = m_radixCount.data();
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t key = m_key[k];
        for (std::uint32_t pass = 0; pass < passes; ++pass) ++count[pass * radix + ((key >> (pass * digit)) & mask)];
    }
    m_tmpKey.resize(n);
    m_tmpSlot.resize(n);
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        std::uint32_t* c = count + pass * radix;
        const std::uint32_t shift = pass * digit;
        if (c[(m_key[0] >> shift) & mask] == n) continue;
        std::uint32_t sum = 0;
        for (std::uint32_t d = 0; d < radix; ++d) {
            const std::uint32_t here = c[d];
            c[d] = sum;
            sum += here;
        }
        const std::uint32_t* key = m_key.data();
        const std::uint32_t* slot = m_slot.data();
        std::uint32_t* outKey = m_tmpKey.data();
        std::uint32_t* outSlot = m_tmpSlot.data();
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t dest = c[(key[k] >> shift) & mask]++;
            outKey[dest] = key[k];
            outSlot[dest] = slot[k];
        }
        m_key.swap(m_tmpKey);
        m_slot.swap(m_tmpSlot);
    }
}

// Each pair once, from the particle that comes first: the rest of its row up to one range
// to the right, then the window of the next row from one range left to one range right.
// Both are contiguous runs of the sorted keys. The bands search apart when the step runs on
// workers; their pairs, gathered in band order, are the list a single search makes.
void ParticleFluid::findPairs() {
    const std::size_t n = m_slot.size();
    // Room for a dense packing; grown (rarely) when a step needs more.
    if (m_pj.size() < 8 * n + 64) {
        m_pj.resize(8 * n + 64);
        m_dx.resize(8 * n + 64);
        m_dy.resize(8 * n + 64);
    }
    // Past the last key: sentinels above every bound, so the walks need no end test.
    m_key.resize(n + kSentinels);
    std::fill(m_key.begin() + static_cast<std::ptrdiff_t>(n), m_key.end(), kSentinel);
    const std::size_t bands = m_bandStart.size() - 1;
    std::size_t count = 0;
    m_weighed = false;
    if (!m_parallel || bands < 2) {
        count = searchPairs(0, n, m_pj, m_dx, m_dy, 0, m_runStart.data());
    } else {
        if (m_bandPairs.size() < bands) m_bandPairs.resize(kMaxBands + 1);
        std::uint32_t* runStart = m_runStart.data();
        parallel(bands, [this, runStart](std::size_t band) {
            BandPairs& out = m_bandPairs[band];
            const std::size_t first = m_bandStart[band], last = m_bandStart[band + 1];
            if (out.j.size() < 8 * (last - first) + 64) {
                out.j.resize(8 * (last - first) + 64);
                out.dx.resize(out.j.size());
                out.dy.resize(out.j.size());
            }
            out.count = searchPairs(first, last, out.j, out.dx, out.dy, 0, runStart);
        });
        for (std::size_t band = 0; band < bands; ++band) count += m_bandPairs[band].count;
        if (m_pj.size() < count) {
            m_pj.resize(2 * count);
            m_dx.resize(2 * count);
            m_dy.resize(2 * count);
        }
        if (m_term.size() < count) m_term.resize(m_pj.size());
        // Each band's pairs to their place in the list, its runs moved with them, and their
        // weights made there from the band's offsets (as pairWeights would make them).
        const float invH = m_invH;
        parallel(bands, [this, runStart, invH](std::size_t band) {
            std::size_t at = 0;
            for (std::size_t b = 0; b < band; ++b) at += m_bandPairs[b].count;
            const BandPairs& from = m_bandPairs[band];
            std::copy_n(from.j.data(), from.count, m_pj.data() + at);
            weigh(from.dx.data(), from.dy.data(), from.count, invH, m_term.data() + at);
            const auto shift = static_cast<std::uint32_t>(at);
            for (std::size_t i = m_bandStart[band]; i < m_bandStart[band + 1]; ++i) runStart[i] += shift;
        });
        m_weighed = true;
    }
    m_pairCount = count;
    m_runStart[n] = static_cast<std::uint32_t>(count);
    if (m_term.size() < count) m_term.resize(m_pj.size());
}

std::size_t ParticleFluid::searchPairs(std::size_t first, std::size_t last, std::vector<std::uint32_t>& js,
                                       std::vector<float>& dxs, std::vector<float>& dys, std::size_t count,
                                       std::uint32_t* runStart) {
    if (first >= last) return count;
    const float h2 = m_h * m_h;
    const float* px = m_px.data();
    const float* py = m_py.data();
    const std::uint64_t width = m_width, lastX = m_width - 1;
    std::size_t capacity = js.size();
    std::uint32_t* outJ = js.data();
    float* outX = dxs.data();
    float* outY = dys.data();
    const std::uint32_t* keys = m_key.data();
    // The walks start at the band's first particle: every end they look for lies at or
    // after it, and they find it from any start before it.
    std::size_t sameEnd = first, lo = first, hi = first;
    std::uint64_t rowBase = keys[first] / width * width, rowLimit = rowBase + width;
    // Each end moves on by about one place per particle: two steps without a branch, and
    // a loop that is seldom entered for the rest.
    auto walk = [keys](std::size_t& at, std::uint32_t bound, bool inclusive) {
        if (inclusive) {
            at += keys[at] <= bound ? 1 : 0;
            at += keys[at] <= bound ? 1 : 0;
            while (keys[at] <= bound) ++at;
        } else {
            at += keys[at] < bound ? 1 : 0;
            at += keys[at] < bound ? 1 : 0;
            while (keys[at] < bound) ++at;
        }
    };
    auto bound = [](std::uint64_t b) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(b, kSentinel - 1)); };
    const std::uint8_t* fixed = m_fixed.data();
    const bool anyFixed = m_anyFixed;
    auto fixedI = [fixed, anyFixed](std::size_t i) { return anyFixed && fixed[i] != 0; };
    for (std::size_t i = first; i < last; ++i) {
        runStart[i] = static_cast<std::uint32_t>(count);
        const std::uint64_t key = keys[i];
        if (key >= rowLimit) {
            rowBase = key / width * width;
            rowLimit = rowBase + width;
        }
        const std::uint64_t qx = key - rowBase;
        const std::uint64_t right = std::min(qx + kWindow, lastX);
        sameEnd = std::max(sameEnd, i + 1);
        walk(sameEnd, bound(rowBase + right), true);
        walk(lo, bound(rowLimit + (qx > kWindow ? qx - kWindow : 0)), false);
        hi = std::max(hi, lo);
        walk(hi, bound(rowLimit + right), true);

        const std::size_t need = (sameEnd - i - 1) + (hi - lo);
        if (count + need > capacity) {
            capacity = 2 * capacity + need;
            js.resize(capacity);
            dxs.resize(capacity);
            dys.resize(capacity);
            outJ = js.data();
            outX = dxs.data();
            outY = dys.data();
        }
        const float xi = px[i], yi = py[i];
        if (fixedI(i)) {
            // Two fixed particles do nothing to each other: only pairs with a moving one.
            for (std::size_t j = i + 1; j < sameEnd; ++j) {
                const float dx = px[j] - xi, dy = py[j] - yi;
                outJ[count] = static_cast<std::uint32_t>(j);
                outX[count] = dx;
                outY[count] = dy;
                count += ((dx * dx + dy * dy < h2) & (fixed[j] == 0)) ? 1u : 0u;
            }
            for (std::size_t j = lo; j < hi; ++j) {
                const float dx = px[j] - xi, dy = py[j] - yi;
                outJ[count] = static_cast<std::uint32_t>(j);
                outX[count] = dx;
                outY[count] = dy;
                count += ((dx * dx + dy * dy < h2) & (fixed[j] == 0)) ? 1u : 0u;
            }
            continue;
        }
        // Every candidate is written, and kept by moving on only when it is in range: no
        // branch to mispredict. The offsets from i to j wait for the weights.
        for (std::size_t j = i + 1; j < sameEnd; ++j) {
            const float dx = px[j] - xi, dy = py[j] - yi;
            outJ[count] = static_cast<std::uint32_t>(j);
            outX[count] = dx;
            outY[count] = dy;
            count += dx * dx + dy * dy < h2 ? 1u : 0u;
        }
        for (std::size_t j = lo; j < hi; ++j) {
            const float dx = px[j] - xi, dy = py[j] - yi;
            outJ[count] = static_cast<std::uint32_t>(j);
            outX[count] = dx;
            outY[count] = dy;
            count += dx * dx + dy * dy < h2 ? 1u : 0u;
        }
    }
    return count;
}

// The bands: whole rows, cut once a band holds its share of the particles.
void ParticleFluid::cutBands(std::size_t n) {
    m_bandStart.clear();
    m_bandStart.push_back(0);
    const std::size_t target = std::max(kMinBand, (n + kMaxBands - 1) / kMaxBands);
    const std::uint32_t* keys = m_key.data();
    const std::uint64_t width = m_width;
    std::size_t at = 0;
    while (at + target < n) {
        // The first particle of the row after that of the band's last particle.
        const std::uint64_t nextRow = (keys[at + target - 1] / width + 1) * width;
        const std::size_t cut = static_cast<std::size_t>(
            std::lower_bound(keys + at + target, keys + n, nextRow,
                             [](std::uint32_t key, std::uint64_t row) { return key < row; }) -
            keys);
        if (cut >= n) break;
        m_bandStart.push_back(cut);
        at = cut;
    }
    m_bandStart.push_back(n);
}

// Weights and unit vectors, in one loop over all pairs that the compiler vectorises. Two
// drops at one point push apart along a fixed direction, the same every run.
void ParticleFluid::pairWeights() {
    const float invH = m_invH;
    const std::size_t count = m_pairCount;
    const float* dxs = m_dx.data();
    const float* dys = m_dy.data();
    Term* term = m_term.data();
    overChunks(count, [=](std::size_t first, std::size_t last) { weigh(dxs + first, dys + first, last - first, invH, term + first); });
}

void ParticleFluid::weigh(const float* dxs, const float* dys, std::size_t count, float invH, Term* term) {
    for (std::size_t p = 0; p < count; ++p) {
        const float dx = dxs[p], dy = dys[p];
        const float d2 = dx * dx + dy * dy;
        const bool apart = d2 > 1e-12f;
        const float d = std::sqrt(apart ? d2 : 1.0f);
        const float back = -1.0f / d;  // u points from j back to i
        const float w = apart ? 1.0f - d * invH : 1.0f;
        term[p].w = w;
        term[p].w2 = w * w;
        term[p].ux = apart ? dx * back : -1.0f;
        term[p].uy = apart ? dy * back : 0.0f;
    }
}

// Weights and directions at the corrected positions, for a further relaxation round, in
// one loop over all pairs. Pairs that moved apart beyond the range get weight 0.
void ParticleFluid::refreshPairs() {
    const float invH = m_invH;
    const std::size_t n = m_slot.size();
    const std::size_t count = m_pairCount;
    m_pi.resize(std::max(m_pi.size(), m_pj.size()));
    std::uint32_t* pi = m_pi.data();
    for (std::size_t i = 0; i < n; ++i)
        for (std::uint32_t p = m_runStart[i]; p < m_runStart[i + 1]; ++p) pi[p] = static_cast<std::uint32_t>(i);
    const std::uint32_t* pj = m_pj.data();
    const float* px = x.data();
    const float* py = y.data();
    Term* term = m_term.data();
    for (std::size_t p = 0; p < count; ++p) {
        const float dx = px[pi[p]] - px[pj[p]], dy = py[pi[p]] - py[pj[p]];
        const float d2 = dx * dx + dy * dy;
        const bool apart = d2 > 1e-12f;
        const float d = std::sqrt(apart ? d2 : 1.0f);
        const float inv = 1.0f / d;
        const float w = apart ? std::max(0.0f, 1.0f - d * invH) : 1.0f;
        term[p].w = w;
        term[p].w2 = w * w;
        term[p].ux = apart ? dx * inv : -1.0f;
        term[p].uy = apart ? dy * inv : 0.0f;
    }
}

// Per particle: the density sum(w^2), the near density sum(w^3) and sum(w u), from which
// the density constraint's gradient follows (d(w^2)/dr = -2w, in units of 1/h). Each pair
// adds w (w, w^2, u) to j and to a running sum for i, whose direction part i takes with
// the other sign: four lanes at once.
void ParticleFluid::accumulateDensity(bool zeroed) {
    const std::size_t n = m_slot.size();
    m_density.resize(n);
    Density* density = m_density.data();
    if (!zeroed)
        overChunks(n, [density](std::size_t first, std::size_t last) {
            std::fill(density + first, density + last, Density{0.0f, 0.0f, 0.0f, 0.0f});
        });
    const std::uint32_t* run = m_runStart.data();
    const std::uint32_t* pj = m_pj.data();
    const Term* term = m_term.data();
    overBands([=](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        const std::uint32_t end = run[i + 1];
        for (std::uint32_t p = run[i]; p < end; ++p) {
            const Term t = term[p];
            const float c0 = t.w * t.w, c1 = t.w * t.w2, c2 = t.w * t.ux, c3 = t.w * t.uy;
            s0 += c0;
            s1 += c1;
            s2 += c2;
            s3 += c3;
            Density& other = density[pj[p]];
            other.rho += c0;
            other.rhoNear += c1;
            other.gx += c2;
            other.gy += c3;
        }
        Density& self = density[i];
        self.rho += s0;
        self.rhoNear += s1;
        self.gx -= s2;
        self.gy -= s3;
    }
    });
}

// Per particle, from its density: its pressure and its near push. The density constraint
// of position-based fluids,
//   C = rho / rho0 - 1,   lambda = -omega C / (|grad C|^2 + eps)
// where |grad C|^2 = (sum over neighbours of (2w)^2 + |sum of 2w u|^2) / rho0^2; a pair
// moves apart by (lambda_i + lambda_j) times the kernel gradient, plus the near push. Per
// particle that folds into two coefficients: the pair moves apart by
//   (a_i + a_j) w + (b_i + b_j) w^2,   a = -2 h lambda / rho0,   b = h kNear rhoNear / 2.
void ParticleFluid::pressureCoefficients() {
    const std::size_t n = m_slot.size();
    const float invRest = 1.0f / m_restDensity;
    const float aScale = 2.0f * m_h * m_params.stiffness * m_restDensity;
    const float bScale = 0.5f * m_h * m_params.nearStiffness;
    const float cohesion = m_params.cohesion;
    const float eps = m_gradEpsilon;
    m_coef.resize(n);
    Coefficients* coef = m_coef.data();
    const Density* density = m_density.data();
    const std::uint8_t* fixed = m_fixed.data();
    // The pair pass that follows adds the moves up from zero.
    m_delta.resize(n);
    Delta* delta = m_delta.data();
    overChunks(n, [=](std::size_t first, std::size_t last) {
        const float inRest = invRest, as = aScale, bs = bScale, coh = cohesion, e = eps;  // locals, as above
        for (std::size_t i = first; i < last; ++i) {
            delta[i] = Delta{0.0f, 0.0f};
            const Density d = density[i];
            float c = d.rho * inRest - 1.0f;
            c = c < 0.0f ? c * coh : c;
            const float f = fixed[i] ? 1.0f : 0.0f;
            coef[i].a = (1.0f - f) * as * c / (4.0f * (d.rho + d.gx * d.gx + d.gy * d.gy) + e);
            coef[i].b = (1.0f - f) * bs * d.rhoNear;
            coef[i].f = f;
            coef[i].unused = 0.0f;
        }
    });
}

// Moves each pair apart by (a_i + a_j) w + (b_i + b_j) w^2 along the line between them.
void ParticleFluid::movePairs() {
    // Without fixed particles (all the while water is poured) the pair's move needs no
    // stand-in terms: a loop of fewer operations per pair.
    if (m_anyFixed)
        movePairsWith<true>();
    else
        movePairsWith<false>();
}

template <bool kWithFixed>
void ParticleFluid::movePairsWith() {
    const std::size_t n = m_slot.size();
    const Coefficients* coef = m_coef.data();
    Delta* delta = m_delta.data();  // cleared by pressureCoefficients
    const std::uint32_t* run = m_runStart.data();
    const std::uint32_t* pj = m_pj.data();
    const Term* term = m_term.data();
    overBands([=](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        const float ai = coef[i].a, bi = coef[i].b;
        [[maybe_unused]] const float fi = coef[i].f;
        float sx = 0.0f, sy = 0.0f;
        const std::uint32_t end = run[i + 1];
        for (std::uint32_t p = run[i]; p < end; ++p) {
            const Term t = term[p];
            const std::uint32_t j = pj[p];
            const Coefficients cj = coef[j];
            // Positive d pushes the two apart: i along u, j against it.
            float d;
            if constexpr (kWithFixed)
                d = (ai + cj.a + fi * cj.a + cj.f * ai) * t.w + (bi + cj.b + fi * cj.b + cj.f * bi) * t.w2;
            else
                d = (ai + cj.a) * t.w + (bi + cj.b) * t.w2;
            const float ex = d * t.ux, ey = d * t.uy;
            sx += ex;
            sy += ey;
            delta[j].x -= ex;
            delta[j].y -= ey;
        }
        delta[i].x += sx;
        delta[i].y += sy;
    }
    });
    float* px = x.data();
    float* py = y.data();
    const std::uint8_t* fixed = m_fixed.data();
    overChunks(n, [=](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const float m = fixed[i] ? 0.0f : 1.0f;
            px[i] += m * delta[i].x;
            py[i] += m * delta[i].y;
        }
    });
}

void ParticleFluid::relax() {
    if (m_slot.empty()) return;
    accumulateDensity(true);
    for (int iter = 0; iter < m_params.relaxIterations; ++iter) {
        if (iter > 0) {
            refreshPairs();
            accumulateDensity(false);
        }
        pressureCoefficients();
        movePairs();
    }
}

void ParticleFluid::finish(float dt, bool last) {
    const std::size_t n = m_slot.size();
    if (n == 0) return;
    // Viscosity: neighbours give up part of their relative speed along the line between
    // them, and much more of it while they approach (that keeps the water calm). The
    // pairs' weights and directions are those of the relaxation: close enough, and cheap.
    // It runs once per world step, at its last fluid step, with the shares given per world
    // step: the water flows and comes to rest as with a share taken at every fluid step,
    // for a fraction of the work.
    if (!last) {
        writeBack(dt, nullptr, last);
        return;
    }
    const float invDt = 1.0f / dt;
    Delta* v = m_v.data();
    m_delta.resize(n);
    Delta* dv = m_delta.data();
    {
        // The velocities from the motion, and the changes the viscosity adds up cleared.
        const float *cx = x.data(), *cy = y.data(), *sx = x0.data(), *sy = y0.data();
        overChunks(n, [=](std::size_t first, std::size_t end) {
            const float inv = invDt;
            for (std::size_t i = first; i < end; ++i) {
                v[i].x = (cx[i] - sx[i]) * inv;
                v[i].y = (cy[i] - sy[i]) * inv;
                dv[i] = Delta{0.0f, 0.0f};
            }
        });
    }
    // Half the impulse factor, apart and approaching: min(0.25, w (sigma + damping)) / 2.
    const float halfApart = 0.5f * std::clamp(m_params.viscosity, 0.0f, 1.0f);
    const float halfApproach = 0.5f * std::min(1.0f, m_params.viscosity + m_params.damping);
    const std::uint32_t* run = m_runStart.data();
    const std::uint32_t* pj = m_pj.data();
    const Term* term = m_term.data();
    // Jacobi: every pair sees the velocities from before the viscosity, the changes are
    // summed apart (no chain of updates through one particle, and no order dependence).
    overBands([=](std::size_t first, std::size_t bandEnd) {
    const float apart = halfApart, approach = halfApproach;  // locals, as above
    for (std::size_t i = first; i < bandEnd; ++i) {
        const float vxi = v[i].x, vyi = v[i].y;
        float sx = 0.0f, sy = 0.0f;
        const std::uint32_t end = run[i + 1];
        for (std::uint32_t p = run[i]; p < end; ++p) {
            const Term t = term[p];
            const std::uint32_t j = pj[p];
            // How fast the two approach each other along the line between them.
            const float u = (v[j].x - vxi) * t.ux + (v[j].y - vyi) * t.uy;
            const float k = t.w * (u > 0.0f ? approach : apart);
            const float impulse = (k < 0.125f ? k : 0.125f) * u;
            const float ex = impulse * t.ux, ey = impulse * t.uy;
            sx += ex;
            sy += ey;
            dv[j].x -= ex;
            dv[j].y -= ey;
        }
        dv[i].x += sx;
        dv[i].y += sy;
    }
    });
    writeBack(dt, dv, last);
}

void ParticleFluid::writeBack(float dt, const Delta* dv, bool last) {
    const std::size_t n = m_slot.size();
    const float invDt = 1.0f / dt;
    const Delta* v = m_v.data();
    // Every drop loses a little speed per step, whatever its speed: water that has all but
    // stopped comes to rest instead of trembling on, while gravity still runs it off any
    // slope steeper than a few degrees.
    const float drag = m_params.restDrag * dt;
    Delta* out = m_v.data();
    float* px = x.data();
    float* py = y.data();
    const float* sx = x0.data();
    const float* sy = y0.data();
    // Loops without a branch, which the compiler vectorises; the fixed particles are put
    // back afterwards.
    const std::uint8_t* fixed = m_anyFixed ? m_fixed.data() : nullptr;
    overChunks(n, [=](std::size_t first, std::size_t lastK) {
        const float inv = invDt, slow = drag;  // locals, as above
        auto dragged = [slow](float vx, float vy) {
            const float speed = std::sqrt(vx * vx + vy * vy);
            const float f = speed > slow ? 1.0f - slow / speed : 0.0f;
            return Delta{vx * f, vy * f};
        };
        if (dv) {
            for (std::size_t k = first; k < lastK; ++k) out[k] = dragged(v[k].x + dv[k].x, v[k].y + dv[k].y);
        } else {
            // Without viscosity the velocities come straight from the motion, in this pass.
            for (std::size_t k = first; k < lastK; ++k)
                out[k] = dragged((px[k] - sx[k]) * inv, (py[k] - sy[k]) * inv);
        }
        // A fixed particle stays where it was, at rest.
        if (fixed) {
            for (std::size_t k = first; k < lastK; ++k) {
                if (!fixed[k]) continue;
                px[k] = sx[k];
                py[k] = sy[k];
                out[k] = {0.0f, 0.0f};
            }
        }
    });
    if (last) flush();
    else m_carried = true;
}

}  // namespace Mivo::platform::water
