// A settings store file (settings.db in the data folder) as it may be found: damaged,
// cut short, written by another version, or not a database at all. Opening it never
// crashes and always ends with a working store whose writes reach the file.
//
// The file is kept in memory (MemoryFiles): a file on disk costs more system calls than
// the store's own work. One input in 16 by its bytes, and every input of a corpus replay,
// also runs on a file on disk, and both must end alike.
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryFiles.h"
#include "fuzz/support/SqliteHeap.h"
#include <mivo/platform/core/SettingsStore.h>

using Mivo::platform::SettingsStore;

namespace {

struct Outcome {
    bool wasReset = false;
    std::size_t keys = 0;
    bool operator==(const Outcome&) const = default;
};

Outcome openWriteAndReopen(const std::filesystem::path& file, Mivo::platform::SettingsFiles& files) {
    const std::string gbconfig = "{\"channel\":\"fuzz\"}";
    Outcome outcome;
    {
        auto store = SettingsStore::open(file, files);
        // The folder is writable, so a damaged file is moved aside, never left in the way.
        FUZZ_CHECK(store->persistent());
        FUZZ_CHECK(store->setInt("Level", 4));
        FUZZ_CHECK(store->getInt("Level") == 4);
        FUZZ_CHECK(!store->getString("Level").has_value());
        FUZZ_CHECK(store->setString("gbconfig", gbconfig));
        FUZZ_CHECK(store->getString("gbconfig") == gbconfig);
        FUZZ_CHECK(store->remove("appruncount"));
        FUZZ_CHECK(!store->has("appruncount"));
        FUZZ_CHECK(!store->writeFailed());
        outcome = {store->wasReset(), store->size()};
    }

    // Every value, the ones the file held and the ones just written, is there on the next start.
    auto again = SettingsStore::open(file, files);
    FUZZ_CHECK(again->persistent());
    FUZZ_CHECK(!again->wasReset());
    FUZZ_CHECK(again->getInt("Level") == 4);
    FUZZ_CHECK(again->getString("gbconfig") == gbconfig);
    FUZZ_CHECK(!again->has("appruncount"));
    FUZZ_CHECK(again->size() == outcome.keys);
    return outcome;
}

bool alsoOnDisk(std::string_view bytes) {
    if (fuzzsupport::replaying()) return true;
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % 16 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::SqliteHeap::install()) fuzzsupport::fail(__FILE__, __LINE__, "SQLite started before its heap was set");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::MemoryFiles memory;
    fuzzsupport::wireFresh();
    const std::string_view bytes = fuzzsupport::asText(data, size);

    const std::filesystem::path inMemory = "/data/settings.db";
    memory.put(inMemory, bytes);
    const Outcome fromMemory = openWriteAndReopen(inMemory, memory);
    // Emptied here, not at the next input: what an input allocates it frees, so
    // libFuzzer sees no growth to look into.
    memory.clear();

    if (alsoOnDisk(bytes)) {
        const auto onDisk = fuzzsupport::writeScratchFile("settings.db", bytes);
        FUZZ_CHECK(openWriteAndReopen(onDisk, Mivo::platform::SettingsFiles::disk()) == fromMemory);
        fuzzsupport::clearScratch();
    }
    return 0;
}
