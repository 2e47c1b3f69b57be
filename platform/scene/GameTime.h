#pragma once

#include <cstdint>

#include <mivo/Export.h>

namespace Mivo::platform::scene {

// Frame time and game time, as the engine's frame loop keeps them.
class MIVO_EXPORT GameTime {
public:
    // The fixed step of physics: deterministic, whatever the display's rate.
    static constexpr double kFixedStep = 1.0 / 60.0;

    // Seconds the current frame covers. During a fixed step (physics, and the
    // contacts it raises) it is the fixed step, as physics moved by that much.
    double frameTime() const { return m_inFixedStep ? kFixedStep : m_frameTime; }
    // Seconds of game time since the engine started: the sum of all frame times.
    double gameTime() const { return m_gameTime; }
    std::int64_t frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixedStep; }

private:
    friend class Engine;
    double m_frameTime = 0;
    double m_gameTime = 0;
    std::int64_t m_frameCount = 0;
    bool m_inFixedStep = false;
};

}  // namespace Mivo::platform::scene
