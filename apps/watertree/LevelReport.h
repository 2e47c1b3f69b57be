#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <mivo/platform/scene/EngineSystem.h>

namespace Mivo::platform::scene {
class Engine;
}

// The level's counts as JSON lines, so a script can watch a run: at given seconds of
// game time and once at the end. One line:
//   {"when":"at","time":3.000,"frame":180,"scene":"Level1","waiting":120,"flowing":60,
//    "absorbed":15,"outOfPlay":5,"won":false,"failed":false,"stars":0}
// "waiting": drops still in the store; "flowing": released and in play; "absorbed": drunk
// by the tree; "outOfPlay": released and taken out of play otherwise (off the screen);
// "failed": the failure screen is up; "stars": the stars the drops drunk earn, 0 to 3. A
// scene without water or tree counts 0.
class LevelReport final : public Mivo::platform::scene::EngineSystem {
public:
    // `out` stays open for the report's life; times in any order.
    LevelReport(std::FILE* out, std::vector<double> times);

    void afterUpdate(Mivo::platform::scene::Engine& engine) override;
    // The line of the end of the run.
    void writeEnd(Mivo::platform::scene::Engine& engine);

    struct Counts {
        int waiting = 0;
        int flowing = 0;
        int absorbed = 0;
        int outOfPlay = 0;
        bool won = false;
        bool failed = false;  // the failure screen is up
        int stars = 0;        // the stars the drops drunk earn (0 before the win)
    };
    static Counts countsOf(const Mivo::platform::scene::Engine& engine);

private:
    void write(Mivo::platform::scene::Engine& engine, const char* when);

    std::FILE* m_out;
    std::vector<double> m_times;  // ascending, the next one first
    std::size_t m_next = 0;
    long long m_frames = 0;
};
