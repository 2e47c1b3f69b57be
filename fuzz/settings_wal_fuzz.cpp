// A settings store found with a WAL beside it: its own, one that another database wrote,
// one cut short or not a WAL at all. The input is both files: a 4-byte big-endian length,
// the store file of that length, then the WAL. Opening never crashes, a WAL is replayed
// or set aside whole, and the store ends working, with every value there after reopening.
#include <string>
#include <string_view>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryFiles.h"
#include "fuzz/support/SqliteHeap.h"
#include <mivo/platform/core/SettingsStore.h>

using Mivo::platform::SettingsStore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::SqliteHeap::install()) fuzzsupport::fail(__FILE__, __LINE__, "SQLite started before its heap was set");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::MemoryFiles memory;
    if (size < 4) return 0;
    const std::size_t storeBytes = (std::size_t{data[0]} << 24) | (std::size_t{data[1]} << 16) |
                                   (std::size_t{data[2]} << 8) | std::size_t{data[3]};
    if (storeBytes > size - 4) return 0;
    fuzzsupport::wireFresh();
    const std::string_view bytes = fuzzsupport::asText(data + 4, size - 4);
    const std::filesystem::path file = "/data/settings.db";
    memory.put(file, bytes.substr(0, storeBytes));
    memory.put(file.string() + "-wal", bytes.substr(storeBytes));
    std::size_t keys = 0;
    {
        auto store = SettingsStore::open(file, memory);
        FUZZ_CHECK(store->persistent());
        FUZZ_CHECK(store->setInt("Level", 4));
        FUZZ_CHECK(store->getInt("Level") == 4);
        FUZZ_CHECK(!store->writeFailed());
        keys = store->size();
    }
    auto again = SettingsStore::open(file, memory);
    FUZZ_CHECK(again->persistent());
    FUZZ_CHECK(!again->wasReset());
    FUZZ_CHECK(again->getInt("Level") == 4);
    FUZZ_CHECK(again->size() == keys);
    again.reset();
    memory.clear();
    return 0;
}
