#include "platform/water/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/water/WaterKit.h"

namespace platform::water {
namespace {

float smoothstep(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgba mix(Rgba a, Rgba b, float t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

float WaterSurface::sample(float fx, float fy) const {
    const int x0 = std::clamp(static_cast<int>(fx), 0, m_fw - 2);
    const int y0 = std::clamp(static_cast<int>(fy), 0, m_fh - 2);
    const float tx = std::clamp(fx - static_cast<float>(x0), 0.0f, 1.0f);
    const float ty = std::clamp(fy - static_cast<float>(y0), 0.0f, 1.0f);
    const std::size_t i = static_cast<std::size_t>(y0) * static_cast<std::size_t>(m_fw) + static_cast<std::size_t>(x0);
    const float a = m_field[i], b = m_field[i + 1];
    const float c = m_field[i + static_cast<std::size_t>(m_fw)], d = m_field[i + static_cast<std::size_t>(m_fw) + 1];
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

const RgbaImage& WaterSurface::render(const WaterKit& kit, const WaterView& view) {
    if (m_layer.width() != view.width || m_layer.height() != view.height)
        m_layer = RgbaImage(view.width, view.height);
    else
        m_layer.fill({0, 0, 0, 0});
    if (view.width <= 0 || view.height <= 0) return m_layer;

    const int ds = std::max(1, m_look.downsample);
    m_fw = view.width / ds + 2;
    m_fh = view.height / ds + 2;
    m_field.assign(static_cast<std::size_t>(m_fw) * static_cast<std::size_t>(m_fh), 0.0f);

    // Splat the drops. Field cell (i, j) sits at pixel (i * ds, j * ds).
    const float cellsPerUnitX = view.pixelsPerUnitX() / static_cast<float>(ds);
    const float cellsPerUnitY = view.pixelsPerUnitY() / static_cast<float>(ds);
    const float reach = m_look.blobRadius * kit.settings().dropRadius;
    const float rx = reach * cellsPerUnitX, ry = reach * cellsPerUnitY;
    int minX = m_fw, minY = m_fh, maxX = -1, maxY = -1;
    for (DropId drop : kit.activeDrops()) {
        const Vec2 p = kit.position(drop);
        const float cx = view.toPixelX(p.x) / static_cast<float>(ds);
        const float cy = view.toPixelY(p.y) / static_cast<float>(ds);
        const int x0 = std::max(0, static_cast<int>(std::ceil(cx - rx)));
        const int x1 = std::min(m_fw - 1, static_cast<int>(std::floor(cx + rx)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(cy - ry)));
        const int y1 = std::min(m_fh - 1, static_cast<int>(std::floor(cy + ry)));
        if (x0 > x1 || y0 > y1) continue;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y0), maxY = std::max(maxY, y1);
        for (int y = y0; y <= y1; ++y) {
            const float dy = (static_cast<float>(y) - cy) / ry;
            float* row = &m_field[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_fw)];
            for (int x = x0; x <= x1; ++x) {
                const float dx = (static_cast<float>(x) - cx) / rx;
                const float q = 1.0f - (dx * dx + dy * dy);
                if (q > 0.0f) row[x] += q * q;
            }
        }
    }
    if (maxX < 0) return m_layer;

    // A 1-2-1 blur across and down rounds off what the coarse grid leaves.
    minX = std::max(0, minX - 1), minY = std::max(0, minY - 1);
    maxX = std::min(m_fw - 1, maxX + 1), maxY = std::min(m_fh - 1, maxY + 1);
    m_tmp.assign(m_field.size(), 0.0f);
    const auto at = [this](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_fw) + static_cast<std::size_t>(x); };
    for (int pass = 0; pass < m_look.blurPasses; ++pass) {
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float l = x > 0 ? m_field[at(x - 1, y)] : 0.0f;
                const float r = x + 1 < m_fw ? m_field[at(x + 1, y)] : 0.0f;
                m_tmp[at(x, y)] = 0.25f * l + 0.5f * m_field[at(x, y)] + 0.25f * r;
            }
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float u = y > 0 ? m_tmp[at(x, y - 1)] : 0.0f;
                const float d = y + 1 < m_fh ? m_tmp[at(x, y + 1)] : 0.0f;
                m_field[at(x, y)] = 0.25f * u + 0.5f * m_tmp[at(x, y)] + 0.25f * d;
            }
    }

    // Cut at the threshold, colour by depth.
    const float th = m_look.threshold, soft = m_look.softness;
    const int px0 = std::max(0, minX * ds - ds), px1 = std::min(view.width - 1, maxX * ds + ds);
    const int py0 = std::max(0, minY * ds - ds), py1 = std::min(view.height - 1, maxY * ds + ds);
    const float inv = 1.0f / static_cast<float>(ds);
    for (int py = py0; py <= py1; ++py) {
        const float fy = static_cast<float>(py) * inv;
        for (int px = px0; px <= px1; ++px) {
            const float v = sample(static_cast<float>(px) * inv, fy);
            if (v <= th - soft) continue;
            const float cover = smoothstep(th - soft, th + soft, v);
            const float rim = smoothstep(th, th + m_look.rimDepth, v);
            const float deep = smoothstep(th + m_look.rimDepth, th + m_look.bodyDepth, v);
            Rgba c = mix(mix(m_look.rim, m_look.surface, rim), m_look.body, deep);
            c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * cover));
            m_layer.set(px, py, c);
        }
    }
    return m_layer;
}

void WaterSurface::drawOver(const WaterKit& kit, const WaterView& view, RgbaImage& target) {
    target.blendImage(render(kit, view));
}

}  // namespace platform::water
