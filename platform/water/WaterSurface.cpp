/*
 * Turns the drops in play into a picture of water. Each drop adds a soft blob to a field coarser
 * than the screen; the field is blurred, cut at a threshold and coloured by its strength into a
 * layer with alpha, which can then be blended over a target. The layer and the buffers live on
 * between frames, and the spans recorded while drawing one frame tell the next what to clear, so
 * they have to cover every pixel drawn.
 */
#include <mivo/platform/water/WaterSurface.h>

#include <algorithm>
#include <cmath>

#include <mivo/platform/water/WaterKit.h>

namespace Mivo::platform::water {
namespace {

// Gives 0 up to e0 and 1 from e1 on, level at both ends so that colour ramps show no crease. A
// quarter of the way along gives 0.15625, halfway 0.5.
float smoothstep(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Expects t within 0 to 1, which smoothstep() ensures, so that each channel still fits a byte. The
// difference is taken in float because b may be below a: from 200 to 100 at 0.25 gives 175.
Rgba mix(Rgba a, Rgba b, float t) {
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

// Maps field strength to colour. Alpha fades in across the softness on either side of the
// threshold, so exactly at the threshold the rim colour shows at half its alpha; stronger values
// move on to the surface colour and then to the body colour.
Rgba WaterSurface::colour(float v) const {
    const float th = m_look.threshold, soft = m_look.softness;
    const float cover = smoothstep(th - soft, th + soft, v);
    const float rim = smoothstep(th, th + m_look.rimDepth, v);
    const float deep = smoothstep(th + m_look.rimDepth, th + m_look.bodyDepth, v);
    Rgba c = mix(mix(m_look.rim, m_look.surface, rim), m_look.body, deep);
    c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * cover));
    return c;
}

// The pixels [x0, x1) x [y0, y1) of one cell, the field bilinear between its corners
// (a top left, b top right, c bottom left, d bottom right).
void WaterSurface::shade(int x0, int y0, int x1, int y1, float a, float b, float c, float d, int ds) {
    // Steps are fractions of a full cell even when the view's edge cuts the cell short, so the
    // slope stays the same there. With ds at 4 they are 0, 0.25, 0.5 and 0.75; the next cell
    // begins at the shared corner.
    const float inv = 1.0f / static_cast<float>(ds);
    const float cut = m_look.threshold - m_look.softness;
    for (int py = y0; py < y1; ++py) {
        const float ty = static_cast<float>(py - y0) * inv;
        const float left = a + (c - a) * ty, right = b + (d - b) * ty;
        for (int px = x0; px < x1; ++px) {
            const float v = left + (right - left) * (static_cast<float>(px - x0) * inv);
            // At or below the cut the cover is 0, so the pixel can stay as it was cleared.
            if (v > cut) m_layer.set(px, py, colour(v));
        }
    }
}

// Draws the whole frame anew on each call and returns the kit's water in a layer this object owns;
// the next call overwrites it.
const RgbaImage& WaterSurface::render(const WaterKit& kit, const WaterView& view) {
    if (m_layer.width() != view.width || m_layer.height() != view.height) {
        m_layer = RgbaImage(view.width, view.height);
    } else {
        // Only what the last frame drew needs clearing.
        for (const Span& span : m_spans)
            for (int y = span.y0; y < span.y1; ++y)
                std::fill_n(m_layer.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_layer.pitch()) +
                                static_cast<std::size_t>(span.x0) * 4u,
                            static_cast<std::size_t>(span.x1 - span.x0) * 4u, std::uint8_t{0});
    }
    // Emptied before any early return, so a frame without water leaves nothing for the next one to
    // clear.
    m_spans.clear();
    if (view.width <= 0 || view.height <= 0) return m_layer;

    const int ds = std::max(1, m_look.downsample);
    // The division rounds down, so one extra column serves a partly visible last cell and another
    // its right-hand corners. A width of 101 with ds at 4 gives 27 columns, the last at pixel 104.
    m_fw = view.width / ds + 2;
    m_fh = view.height / ds + 2;
    m_field.assign(static_cast<std::size_t>(m_fw) * static_cast<std::size_t>(m_fh), 0.0f);

    // Splat the drops. Field cell (i, j) sits at pixel (i * ds, j * ds).
    const float cellsPerUnitX = view.pixelsPerUnitX() / static_cast<float>(ds);
    const float cellsPerUnitY = view.pixelsPerUnitY() / static_cast<float>(ds);
    const float reach = m_look.blobRadius * kit.settings().dropRadius;
    const float ry = reach * cellsPerUnitY;
    // A rest speed of 0 or less makes this 0, and every drop then counts as still.
    const float invRestSpeed = m_look.restSpeed > 0.0f ? 1.0f / m_look.restSpeed : 0.0f;
    // The box starts inside out; maxX stays at -1 unless some drop reaches the field.
    int minX = m_fw, minY = m_fh, maxX = -1, maxY = -1;
    for (DropId drop : kit.activeDrops()) {
        const Vec2 p = kit.position(drop);
        const float still = 1.0f - std::min(1.0f, kit.velocity(drop).length() * invRestSpeed);
        // Blobs widen sideways as drops slow down, so resting water closes into a flat sheet. With
        // a stretch of 1.5, a drop at half the rest speed is 1.25 times as wide.
        const float rx = reach * cellsPerUnitX * (1.0f + (m_look.restStretch - 1.0f) * still);
        const float cx = view.toPixelX(p.x) / static_cast<float>(ds);
        const float cy = view.toPixelY(p.y) / static_cast<float>(ds);
        // Rounding inwards keeps to grid points the blob can reach: a centre of 5.3 and a radius
        // of 2 give columns 4 to 7.
        const int x0 = std::max(0, static_cast<int>(std::ceil(cx - rx)));
        const int x1 = std::min(m_fw - 1, static_cast<int>(std::floor(cx + rx)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(cy - ry)));
        const int y1 = std::min(m_fh - 1, static_cast<int>(std::floor(cy + ry)));
        // Skipped before the box grows, since a drop off the field would stretch it with reversed
        // limits.
        if (x0 > x1 || y0 > y1) continue;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y0), maxY = std::max(maxY, y1);
        for (int y = y0; y <= y1; ++y) {
            const float dy = (static_cast<float>(y) - cy) / ry;
            float* row = &m_field[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_fw)];
            for (int x = x0; x <= x1; ++x) {
                const float dx = (static_cast<float>(x) - cx) / rx;
                const float q = 1.0f - (dx * dx + dy * dy);
                // The weight is 1 at the centre, 0.5625 halfway out and 0 at the rim, and
                // overlapping drops add up. Without the test, squaring a negative q would add
                // water in the corners of the box.
                if (q > 0.0f) row[x] += q * q;
            }
        }
    }
    if (maxX < 0) return m_layer;

    // A 1-2-1 blur across and down rounds off what the coarse grid leaves.
    minX = std::max(0, minX - m_look.blurPasses), minY = std::max(0, minY - m_look.blurPasses);
    // Each pass carries water one cell further, so the box grows by one cell per pass.
    maxX = std::min(m_fw - 1, maxX + m_look.blurPasses), maxY = std::min(m_fh - 1, maxY + m_look.blurPasses);
    m_tmp.resize(m_field.size());
    const auto at = [this](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_fw) + static_cast<std::size_t>(x); };
    for (int pass = 0; pass < m_look.blurPasses; ++pass) {
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                // Reading beyond the box is fine here, because the field is 0 there.
                const float l = x > 0 ? m_field[at(x - 1, y)] : 0.0f;
                const float r = x + 1 < m_fw ? m_field[at(x + 1, y)] : 0.0f;
                m_tmp[at(x, y)] = 0.25f * l + 0.5f * m_field[at(x, y)] + 0.25f * r;
            }
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                // Rows outside the box were not written in m_tmp this pass and may hold old
                // values, so they count as 0 instead of being read.
                const float u = y > minY ? m_tmp[at(x, y - 1)] : 0.0f;
                const float d = y < maxY ? m_tmp[at(x, y + 1)] : 0.0f;
                m_field[at(x, y)] = 0.25f * u + 0.5f * m_tmp[at(x, y)] + 0.25f * d;
            }
    }

    // Cut at the threshold and colour by depth, cell by cell; the cells are gathered into
    // bands of rows for the renderer.
    const float cut = m_look.threshold - m_look.softness;
    const float full = m_look.threshold + m_look.bodyDepth;
    const Rgba body = colour(full + 1.0f);
    // Within a band, runs of cells with water more than a few cells apart are handed over
    // apart: spray across the screen costs what its drops cover, not the width between them.
    constexpr int kBandCells = 8, kGapCells = 6;
    m_used.assign(static_cast<std::size_t>(m_fw), 0);
    // Stops short of maxY because a cell also reads the row of corners below it.
    for (int band = minY; band < maxY; band += kBandCells) {
        const int bandEnd = std::min(maxY, band + kBandCells);
        // Starts as an empty range, so a band without water hands over no spans.
        int usedMin = maxX, usedMax = minX - 1;
        for (int cy = band; cy < bandEnd; ++cy) {
            const int py0 = cy * ds, py1 = std::min(view.height, py0 + ds);
            if (py0 >= py1) break;
            for (int cx = minX; cx < maxX; ++cx) {
                const float a = m_field[at(cx, cy)], b = m_field[at(cx + 1, cy)];
                const float c = m_field[at(cx, cy + 1)], d = m_field[at(cx + 1, cy + 1)];
                // A bilinear value never exceeds its largest corner, so such a cell has nothing to
                // draw. The same holds for the smallest corner, which lets the test for full depth
                // below fill a cell with one colour.
                if (std::max(std::max(a, b), std::max(c, d)) <= cut) continue;
                const int px0 = cx * ds, px1 = std::min(view.width, px0 + ds);
                if (px0 >= px1) break;
                m_used[static_cast<std::size_t>(cx)] = 1;
                usedMin = std::min(usedMin, cx), usedMax = std::max(usedMax, cx);
                if (std::min(std::min(a, b), std::min(c, d)) >= full) {
                    for (int py = py0; py < py1; ++py)
                        for (int px = px0; px < px1; ++px) m_layer.set(px, py, body);
                } else {
                    shade(px0, py0, px1, py1, a, b, c, d, ds);
                }
            }
        }
        const int y0 = std::min(view.height, band * ds), y1 = std::min(view.height, bandEnd * ds);
        for (int cx = usedMin; cx <= usedMax;) {
            int end = cx, gap = 0;
            // Ends a run after six unused columns in a row: water in columns 3 and 9 shares a
            // span, in 3 and 10 it gets two.
            for (int x = cx; x <= usedMax && gap < kGapCells; ++x) {
                if (m_used[static_cast<std::size_t>(x)]) end = x, gap = 0;
                else ++gap;
            }
            if (y1 > y0) m_spans.push_back({cx * ds, y0, std::min(view.width, (end + 1) * ds), y1});
            // The flags are shared by all bands, so they are wiped here before the next one uses
            // them.
            std::fill(m_used.begin() + cx, m_used.begin() + end + 1, 0);
            cx = end + 1;
            while (cx <= usedMax && !m_used[static_cast<std::size_t>(cx)]) ++cx;
        }
    }
    return m_layer;
}

void WaterSurface::drawOver(const WaterKit& kit, const WaterView& view, RgbaImage& target) {
    target.blendImage(render(kit, view));
}

}  // namespace Mivo::platform::water
