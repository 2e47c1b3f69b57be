#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <mivo/platform/core/EmbeddedResources.h>
#include <mivo/platform/core/Log.h>

namespace Mivo::sandbox::adnetworks {
class AdNetworks;
}

// What the fuzz entry points share. Each entry point (LLVMFuzzerTestOneInput) is linked
// both with libFuzzer and with the replay main that runs its corpus as a plain test.
namespace fuzzsupport {

// Drops every line: a fuzz run writes millions, and the parsers' faults show as
// crashes or failed checks, not in the log.
class NullLogSink final : public Mivo::platform::LogSink {
public:
    void write(Mivo::platform::LogLevel, std::string_view) override {}
};

// Wires fresh services for one input and resets the SDK's process state: lines
// dropped, a settings store in memory, `resources` (or none), an English device, a
// seeded random source (an input plays the same way every time it runs).
void wireFresh(std::shared_ptr<Mivo::platform::ResourceSource> resources = {});

// wireFresh with one set of sandbox ad networks for the whole run, wired: starting their
// workers per input would cost more than the input. They run on a clock of their own,
// and before the previous input's SDK goes, everything it left on them is delivered, as
// later frames would (their main-thread queue, the video network's events), and their
// records are dropped: nothing grows from input to input (libFuzzer would take every
// input for a leak then, and check the whole heap after each).
const std::shared_ptr<Mivo::sandbox::adnetworks::AdNetworks>& wireFreshWithNetworks();

// A folder of this process's own for targets that read files, emptied by `clearScratch`
// and removed at exit. On tmpfs where there is one: the settings store syncs every write.
const std::filesystem::path& scratchFolder();
void clearScratch();

// Writes the bytes to a file in the scratch folder and returns its path.
std::filesystem::path writeScratchFile(const std::string& name, std::string_view bytes);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// True in the corpus replay (fuzz_<name>_replay), which may take the slower ways a
// fuzz run takes for a share of its inputs only.
bool replaying();
void setReplaying();

// Stops the run (a crash to libFuzzer, a failure to the replay test) when a property
// the parser promises does not hold.
[[noreturn]] void fail(const char* file, int line, const char* what);

}  // namespace fuzzsupport

#define FUZZ_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::fuzzsupport::fail(__FILE__, __LINE__, #cond))
