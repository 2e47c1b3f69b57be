/*
 * Samples the running scene after an engine update and writes a JSON line once game time reaches
 * the next requested second. afterUpdate moves a cursor through the sorted times and hands each
 * due one to write, which takes fresh counts through countsOf and appends them to the stream.
 * writeEnd takes the same path, even if requested times are still pending.
 */
#include "apps/watertree/LevelReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/FailScreen.h"
#include "game/TreeWater.h"
#include <mivo/platform/scene/Engine.h>
#include <mivo/platform/water/WaterKit.h>
#include <mivo/platform/world/WaterSpawner.h>

LevelReport::LevelReport(std::FILE* out, std::vector<double> times) : m_out(out), m_times(std::move(times)) {
    // The cursor in afterUpdate only moves forward, so an early time listed behind a later one
    // would be reported late.
    std::sort(m_times.begin(), m_times.end());
}

LevelReport::Counts LevelReport::countsOf(const Mivo::platform::scene::Engine& engine) {
    Counts c;
    for (auto* o : engine.objects()) {
        if (const auto* tree = o->getComponent<game::TreeWater>()) {
            c.absorbed = tree->WaterDrops;
            c.won = tree->Completed;
            c.stars = tree->stars();
        }
        if (const auto* fail = o->getComponent<game::FailScreen>()) c.failed = fail->shown();
    }
    const auto* spawner = Mivo::platform::world::WaterSpawner::instance();
    // Without a spawner or kit the three drop counts stay 0. With 20 inactive drops and 15
    // absorbed, 5 are out of play; the max stops the difference from going negative.
    if (const auto* kit = spawner != nullptr ? spawner->kit() : nullptr) {
        c.waiting = kit->countIn(Mivo::platform::water::DropState::Waiting);
        c.flowing = kit->countIn(Mivo::platform::water::DropState::Flowing);
        // Drunk drops are made inactive too: the rest of the inactive ones left play otherwise.
        c.outOfPlay = std::max(0, kit->countIn(Mivo::platform::water::DropState::Inactive) - c.absorbed);
    }
    return c;
}

void LevelReport::afterUpdate(Mivo::platform::scene::Engine& engine) {
    ++m_frames;
    // Summed frame steps can land just under a requested time: the 1e-9 below lets 2.9999999999
    // count as 3 instead of waiting another frame.
    const double now = engine.time().gameTime();
    // Each time once, in the first frame that reaches it; times a frame skipped over all come then.
    while (m_next < m_times.size() && now + 1e-9 >= m_times[m_next]) {
        write(engine, "at");
        ++m_next;
    }
}

void LevelReport::writeEnd(Mivo::platform::scene::Engine& engine) { write(engine, "end"); }

void LevelReport::write(Mivo::platform::scene::Engine& engine, const char* when) {
    const Counts c = countsOf(engine);
    nlohmann::ordered_json line;
    line["when"] = when;
    line["time"] = std::round(engine.time().gameTime() * 1000.0) / 1000.0;
    line["frame"] = m_frames;
    line["scene"] = engine.activeSceneName();
    line["waiting"] = c.waiting;
    line["flowing"] = c.flowing;
    line["absorbed"] = c.absorbed;
    line["outOfPlay"] = c.outOfPlay;
    line["won"] = c.won;
    line["failed"] = c.failed;
    line["stars"] = c.stars;
    // dump() without an indent keeps the record on one line, and the flush lets a reader see it
    // while the run goes on.
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), m_out);
    std::fflush(m_out);
}
