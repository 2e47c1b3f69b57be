#include "platform/water/ParticleFluid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::water {
namespace {

constexpr std::uint32_t kRowShift = 16;
constexpr std::uint32_t kRow = 1u << kRowShift;
constexpr float kMaxCell = 65534.0f;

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

}  // namespace

void ParticleFluid::setParams(const FluidParams& params) {
    m_params = params;
    m_params.relaxIterations = std::max(1, params.relaxIterations);
    m_h = params.radius * params.smoothing;
    m_restDensity = latticeDensity(params.spacing / params.smoothing);
    m_invCell = 1.0f / m_h;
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
}

std::uint32_t ParticleFluid::keyOf(float px, float py) const {
    // Cells are counted from 1 so that the cell left of any cell is still in its row.
    const float cx = std::clamp((px - m_originX) * m_invCell + 1.0f, 1.0f, kMaxCell);
    const float cy = std::clamp((py - m_originY) * m_invCell + 1.0f, 1.0f, kMaxCell);
    return (static_cast<std::uint32_t>(cy) << kRowShift) | static_cast<std::uint32_t>(cx);
}

void ParticleFluid::begin(std::span<const std::uint32_t> active, Vec2 gravity, float dt) {
    const std::size_t n = active.size();
    m_key.resize(n);
    m_slot.assign(active.begin(), active.end());
    x.resize(n), y.resize(n), x0.resize(n), y0.resize(n);
    m_px.resize(n), m_py.resize(n), m_vx.resize(n), m_vy.resize(n);
    m_pairCount = 0;
    if (n == 0) return;

    // Gravity and the speed limit, then the predicted positions (kept in the temporaries
    // until the sort puts them in grid order).
    const float maxSpeed = m_params.maxSpeed;
    const float maxSpeed2 = maxSpeed * maxSpeed;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t s = m_slot[k];
        Vec2 v = m_vel[s] + gravity * dt;
        const float v2 = v.x * v.x + v.y * v.y;
        if (v2 > maxSpeed2) v = v * (maxSpeed / std::sqrt(v2));
        m_vel[s] = v;
        const Vec2 p = m_pos[s] + v * dt;
        m_px[k] = p.x;
        m_py[k] = p.y;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    m_originX = minX;
    m_originY = minY;
    for (std::size_t k = 0; k < n; ++k) m_key[k] = keyOf(m_px[k], m_py[k]);

    sortByKey(n);

    // Gather the working set in grid order: neighbours sit close in memory.
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t s = m_slot[k];
        const Vec2 p = m_pos[s];
        const Vec2 v = m_vel[s];
        x0[k] = p.x;
        y0[k] = p.y;
        m_vx[k] = v.x;
        m_vy[k] = v.y;
        x[k] = m_px[k] = p.x + v.x * dt;
        y[k] = m_py[k] = p.y + v.y * dt;
    }
    findPairs();
}

// Stable LSD radix sort of (key, slot) by key, a byte at a time; bytes that are the same
// for every key are skipped (the common case: a small box needs two passes).
void ParticleFluid::sortByKey(std::size_t n) {
    m_tmpKey.resize(n);
    m_tmpSlot.resize(n);
    std::array<std::uint32_t, 256> count{};
    for (std::uint32_t shift = 0; shift < 32; shift += 8) {
        count.fill(0);
        for (std::size_t k = 0; k < n; ++k) ++count[(m_key[k] >> shift) & 0xFFu];
        if (count[(m_key[0] >> shift) & 0xFFu] == n) continue;
        std::uint32_t sum = 0;
        for (auto& c : count) {
            const std::uint32_t here = c;
            c = sum;
            sum += here;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t dest = count[(m_key[k] >> shift) & 0xFFu]++;
            m_tmpKey[dest] = m_key[k];
            m_tmpSlot[dest] = m_slot[k];
        }
        m_key.swap(m_tmpKey);
        m_slot.swap(m_tmpSlot);
    }
}

// Each pair once: the rest of the own cell and the cell to the right, then the three
// cells of the next row. Keys are sorted, so both ranges are contiguous and their starts
// only move forward.
void ParticleFluid::findPairs() {
    const std::size_t n = m_slot.size();
    const float h2 = m_h * m_h;
    const float* px = m_px.data();
    const float* py = m_py.data();
    const std::uint32_t* keys = m_key.data();
    m_runStart.resize(n + 1);
    // Room for a dense packing; grown (rarely) when a step needs more.
    if (m_pi.size() < 8 * n + 64) {
        for (auto* v : {&m_pi, &m_pj}) v->resize(8 * n + 64);
        for (auto* v : {&m_pw, &m_pnx, &m_pny}) v->resize(8 * n + 64);
    }
    std::size_t count = 0, capacity = m_pi.size();
    std::size_t rowStart = 0;
    // First the pairs in range and their offsets (the distance squared waits in m_pw);
    // the square roots follow in a loop of their own, which the compiler vectorises.
    for (std::size_t i = 0; i < n; ++i) {
        m_runStart[i] = static_cast<std::uint32_t>(count);
        const std::uint32_t key = keys[i];
        const float xi = px[i], yi = py[i];
        // The candidates of this particle: the rest of its cell and the cell to the right,
        // then the three cells of the next row.
        std::size_t sameEnd = i + 1;
        while (sameEnd < n && keys[sameEnd] <= key + 1) ++sameEnd;
        const std::uint32_t lo = key + kRow - 1, hi = key + kRow + 1;
        while (rowStart < n && keys[rowStart] < lo) ++rowStart;
        std::size_t rowEnd = rowStart;
        while (rowEnd < n && keys[rowEnd] <= hi) ++rowEnd;
        if (count + (sameEnd - i - 1) + (rowEnd - rowStart) > capacity) {
            capacity = 2 * capacity + (sameEnd - i) + (rowEnd - rowStart);
            for (auto* v : {&m_pi, &m_pj}) v->resize(capacity);
            for (auto* v : {&m_pw, &m_pnx, &m_pny}) v->resize(capacity);
        }
        std::uint32_t* outJ = m_pj.data();
        float* outD2 = m_pw.data();
        float* outX = m_pnx.data();
        float* outY = m_pny.data();
        for (int range = 0; range < 2; ++range) {
            const std::size_t first = range == 0 ? i + 1 : rowStart;
            const std::size_t last = range == 0 ? sameEnd : rowEnd;
            for (std::size_t j = first; j < last; ++j) {
                const float dx = px[j] - xi, dy = py[j] - yi;
                const float d2 = dx * dx + dy * dy;
                outJ[count] = static_cast<std::uint32_t>(j);
                outD2[count] = d2;
                outX[count] = dx;
                outY[count] = dy;
                count += d2 < h2 ? 1u : 0u;
            }
        }
        std::fill(m_pi.begin() + m_runStart[i], m_pi.begin() + static_cast<std::ptrdiff_t>(count),
                  static_cast<std::uint32_t>(i));
    }
    m_pairCount = count;
    m_runStart[n] = static_cast<std::uint32_t>(count);

    // Weights and unit vectors. Two drops at one point push apart along a fixed direction,
    // the same every run.
    const float invH = 1.0f / m_h;
    float* pw = m_pw.data();
    float* pnx = m_pnx.data();
    float* pny = m_pny.data();
    for (std::size_t p = 0; p < count; ++p) {
        const bool apart = pw[p] > 1e-12f;
        const float d = std::sqrt(apart ? pw[p] : 1.0f);
        const float inv = 1.0f / d;
        pnx[p] = apart ? pnx[p] * inv : 1.0f;
        pny[p] = apart ? pny[p] * inv : 0.0f;
        pw[p] = apart ? 1.0f - d * invH : 1.0f;
    }
    accumulateDensity();
}

// Weights and directions at the corrected positions, for a further relaxation round.
// Pairs that moved apart beyond the range get weight 0.
void ParticleFluid::refreshPairs() {
    const float invH = 1.0f / m_h;
    for (std::size_t p = 0; p < m_pairCount; ++p) {
        const std::uint32_t i = m_pi[p], j = m_pj[p];
        const float dx = x[j] - x[i], dy = y[j] - y[i];
        const float d2 = dx * dx + dy * dy;
        if (d2 <= 1e-12f) continue;
        const float d = std::sqrt(d2);
        const float inv = 1.0f / d;
        m_pnx[p] = dx * inv;
        m_pny[p] = dy * inv;
        m_pw[p] = std::max(0.0f, 1.0f - d * invH);
    }
}

void ParticleFluid::accumulateDensity() {
    for (auto* v : {&m_rho, &m_rhoNear, &m_grad2, &m_gradX, &m_gradY}) std::fill(v->begin(), v->end(), 0.0f);
    const std::size_t n = m_slot.size();
    for (auto* v : {&m_rho, &m_rhoNear, &m_grad2, &m_gradX, &m_gradY}) v->resize(n);
    float* rho = m_rho.data();
    float* rhoNear = m_rhoNear.data();
    float* grad2 = m_grad2.data();
    float* gradX = m_gradX.data();
    float* gradY = m_gradY.data();
    const std::uint32_t* pj = m_pj.data();
    const float* pw = m_pw.data();
    const float* pnx = m_pnx.data();
    const float* pny = m_pny.data();
    for (std::size_t i = 0; i < n; ++i) {
        float rhoI = 0.0f, rhoNearI = 0.0f, grad2I = 0.0f, gradXI = 0.0f, gradYI = 0.0f;
        for (std::uint32_t p = m_runStart[i]; p < m_runStart[i + 1]; ++p) {
            const std::uint32_t j = pj[p];
            const float w = pw[p];
            // The kernel's gradient, in units of 1/h: d(w^2)/dr = -2w.
            const float w2 = w * w, w3 = w2 * w, g = 2.0f * w, g2 = g * g;
            const float gx = g * pnx[p], gy = g * pny[p];
            rhoI += w2;
            rhoNearI += w3;
            grad2I += g2;
            gradXI += gx;
            gradYI += gy;
            rho[j] += w2;
            rhoNear[j] += w3;
            grad2[j] += g2;
            gradX[j] -= gx;
            gradY[j] -= gy;
        }
        rho[i] += rhoI;
        rhoNear[i] += rhoNearI;
        grad2[i] += grad2I;
        gradX[i] += gradXI;
        gradY[i] += gradYI;
    }
}

// Moves each pair apart (or, with cohesion, together where the water is thinner than at
// rest) so that the densities come back towards the rest density. Per particle,
//   C = rho / rho0 - 1,   lambda = -omega C / (|grad C|^2 + eps)
// and a pair moves by (lambda_i + lambda_j) times the kernel gradient, plus the near push.
// Lengths are in units of h here and scaled to the world at the end.
void ParticleFluid::applyPressure() {
    const std::size_t n = m_slot.size();
    const float omega = m_params.stiffness;
    const float kNear = m_params.nearStiffness;
    const float cohesion = m_params.cohesion;
    const float invRest = 1.0f / m_restDensity;
    float* lambda = m_rho.data();  // overwritten in place
    float* rhoNear = m_rhoNear.data();
    for (std::size_t i = 0; i < n; ++i) {
        float c = m_rho[i] * invRest - 1.0f;
        if (c < 0.0f) c *= cohesion;
        const float gradSelf = m_gradX[i] * m_gradX[i] + m_gradY[i] * m_gradY[i];
        const float denom = (m_grad2[i] + gradSelf) * invRest * invRest + m_gradEpsilon * invRest * invRest;
        lambda[i] = -omega * c / denom;
        rhoNear[i] *= kNear;
    }
    m_dx.assign(n, 0.0f);
    m_dy.assign(n, 0.0f);
    float* ddx = m_dx.data();
    float* ddy = m_dy.data();
    const std::uint32_t* pj = m_pj.data();
    const float* pw = m_pw.data();
    const float* pnx = m_pnx.data();
    const float* pny = m_pny.data();
    const float h = m_h;
    for (std::size_t i = 0; i < n; ++i) {
        const float li = lambda[i], pni = rhoNear[i];
        float sx = 0.0f, sy = 0.0f;
        for (std::uint32_t p = m_runStart[i]; p < m_runStart[i + 1]; ++p) {
            const std::uint32_t j = pj[p];
            const float w = pw[p];
            // Positive d pushes the two apart.
            const float d = h * (-(li + lambda[j]) * invRest * 2.0f * w + 0.5f * (pni + rhoNear[j]) * w * w);
            const float cx = d * pnx[p], cy = d * pny[p];
            sx -= cx;
            sy -= cy;
            ddx[j] += cx;
            ddy[j] += cy;
        }
        ddx[i] += sx;
        ddy[i] += sy;
    }
    for (std::size_t i = 0; i < n; ++i) {
        x[i] += ddx[i];
        y[i] += ddy[i];
    }
}

void ParticleFluid::relax() {
    const std::size_t n = m_slot.size();
    m_rho.resize(n), m_rhoNear.resize(n);
    for (int iter = 0; iter < m_params.relaxIterations; ++iter) {
        // The first round's densities come with the pairs.
        if (iter > 0) {
            refreshPairs();
            accumulateDensity();
        }
        applyPressure();
    }
}

void ParticleFluid::finish(float dt) {
    const std::size_t n = m_slot.size();
    if (n == 0) return;
    const float invDt = 1.0f / dt;
    float* vx = m_vx.data();
    float* vy = m_vy.data();
    for (std::size_t i = 0; i < n; ++i) {
        vx[i] = (x[i] - x0[i]) * invDt;
        vy[i] = (y[i] - y0[i]) * invDt;
    }
    // Viscosity: neighbours give up part of their relative speed along the line between
    // them, and much more of it while they approach (that keeps the water calm). The
    // pairs' weights and directions are those of the relaxation: close enough, and cheap.
    const float sigma = m_params.viscosity;
    const float damping = m_params.damping;
    const std::uint32_t* pj = m_pj.data();
    const float* pw = m_pw.data();
    const float* pnx = m_pnx.data();
    const float* pny = m_pny.data();
    // Jacobi: every pair sees the velocities from before the viscosity, the changes are
    // summed apart (no chain of updates through one particle, and no order dependence).
    m_dx.assign(n, 0.0f);
    m_dy.assign(n, 0.0f);
    float* dvx = m_dx.data();
    float* dvy = m_dy.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float vxi = vx[i], vyi = vy[i];
        float sx = 0.0f, sy = 0.0f;
        for (std::uint32_t p = m_runStart[i]; p < m_runStart[i + 1]; ++p) {
            const std::uint32_t j = pj[p];
            const float nx = pnx[p], ny = pny[p];
            const float u = (vxi - vx[j]) * nx + (vyi - vy[j]) * ny;
            const float factor = std::min(0.25f, pw[p] * (sigma + (u > 0.0f ? damping : 0.0f)));
            const float impulse = 0.5f * factor * u;
            sx -= impulse * nx;
            sy -= impulse * ny;
            dvx[j] += impulse * nx;
            dvy[j] += impulse * ny;
        }
        dvx[i] += sx;
        dvy[i] += sy;
    }
    for (std::size_t i = 0; i < n; ++i) {
        vx[i] += dvx[i];
        vy[i] += dvy[i];
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t s = m_slot[k];
        m_pos[s] = {x[k], y[k]};
        m_vel[s] = {vx[k], vy[k]};
    }
}

void ParticleFluid::query(float minX, float minY, float maxX, float maxY, std::vector<std::uint32_t>& out) const {
    const std::size_t n = m_key.size();
    if (n == 0 || maxX < minX || maxY < minY) return;
    const std::uint32_t lo = keyOf(minX, minY), hi = keyOf(maxX, maxY);
    const std::uint32_t x0c = lo & (kRow - 1), x1c = hi & (kRow - 1);
    const std::uint32_t y0c = lo >> kRowShift, y1c = hi >> kRowShift;
    auto it = m_key.begin();
    for (std::uint32_t cy = y0c; cy <= y1c; ++cy) {
        const std::uint32_t first = (cy << kRowShift) | x0c, last = (cy << kRowShift) | x1c;
        it = std::lower_bound(it, m_key.end(), first);
        for (; it != m_key.end() && *it <= last; ++it) {
            const auto k = static_cast<std::size_t>(it - m_key.begin());
            if (m_px[k] >= minX && m_px[k] <= maxX && m_py[k] >= minY && m_py[k] <= maxY)
                out.push_back(static_cast<std::uint32_t>(k));
        }
    }
}

float ParticleFluid::maxDeviation() const {
    float worst = 0.0f;
    for (std::size_t k = 0; k < m_slot.size(); ++k) {
        const float a = std::max(std::fabs(x[k] - m_px[k]), std::fabs(y[k] - m_py[k]));
        const float b = std::max(std::fabs(x0[k] - m_px[k]), std::fabs(y0[k] - m_py[k]));
        worst = std::max(worst, std::max(a, b));
    }
    return worst;
}

}  // namespace platform::water
