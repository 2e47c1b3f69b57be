// Preferences and the log line: what every SDK call pays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/NullSink.h"
#include <mivo/platform/core/Services.h>
#include <mivo/MIVOUtil.h>

namespace {

// Times preference writes, preference reads and log lines against a settings store on disk. Each
// benchmark wires its services anew, which empties the temporary folder first, so no values carry
// over from an earlier run.
std::filesystem::path benchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "watertree-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void wireOnDisk() {
    Mivo::platform::Services s;
    s.log = std::make_shared<benchsupport::NullSink>();
    s.settings = Mivo::platform::SettingsStore::open(benchFolder() / "settings.db");
    Mivo::platform::wire(std::move(s));
}

void BM_PreferenceWrite(benchmark::State& state) {
    wireOnDisk();
    int i = 0;
    // The counter gives each write a new value, so none repeats what is already stored.
    for (auto _ : state) Mivo::MIVOUtil::setPreferenceInt("advertparam_levelend_it_levelinterval", ++i);
}
BENCHMARK(BM_PreferenceWrite);

void BM_PreferenceRead(benchmark::State& state) {
    wireOnDisk();
    // Stored before timing so that the reads find a value.
    Mivo::MIVOUtil::setPreferenceInt("Level", 3);
    for (auto _ : state) benchmark::DoNotOptimize(Mivo::MIVOUtil::getPreferenceInt("Level"));
}
BENCHMARK(BM_PreferenceRead);

void BM_LogLine(benchmark::State& state) {
    wireOnDisk();
    // Built outside the loop to keep its allocation out of the figure.
    const std::string msg = "load no controller  levelend_it";
    for (auto _ : state) Mivo::MIVOUtil::MIVOLog(1, "AdvertPlacement adver", msg);
}
BENCHMARK(BM_LogLine);

}  // namespace
