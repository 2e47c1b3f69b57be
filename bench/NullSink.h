#pragma once

#include <string_view>

#include <benchmark/benchmark.h>

#include <mivo/platform/core/Log.h>

namespace benchsupport {

// A log sink that drops lines, so a figure is the cost of the code measured, not the terminal's.
class NullSink final : public Mivo::platform::LogSink {
public:
    void write(Mivo::platform::LogLevel, std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

}  // namespace benchsupport
