// A settings store file (settings.db in the data folder) as it may be found: damaged,
// cut short, written by another version, or not a database at all. Opening it never
// crashes and always ends with a working store whose writes reach the file.
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/core/SettingsStore.h"

using platform::SettingsStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::wireFresh();
    fuzzsupport::clearScratch();
    const auto file = fuzzsupport::writeScratchFile("settings.db", fuzzsupport::asText(data, size));
    const std::string gbconfig = "{\"channel\":\"fuzz\"}";

    std::size_t keys = 0;
    {
        auto store = SettingsStore::open(file);
        // The folder is writable, so a damaged file is moved aside, never left in the way.
        FUZZ_CHECK(store->persistent());
        FUZZ_CHECK(store->setInt("Level", 4));
        FUZZ_CHECK(store->getInt("Level") == 4);
        FUZZ_CHECK(!store->getString("Level").has_value());
        FUZZ_CHECK(store->setString("gbconfig", gbconfig));
        FUZZ_CHECK(store->getString("gbconfig") == gbconfig);
        FUZZ_CHECK(store->remove("appruncount"));
        FUZZ_CHECK(!store->has("appruncount"));
        keys = store->size();
    }

    // Every value, the ones the file held and the ones just written, is there on the next start.
    auto again = SettingsStore::open(file);
    FUZZ_CHECK(again->persistent());
    FUZZ_CHECK(again->getInt("Level") == 4);
    FUZZ_CHECK(again->getString("gbconfig") == gbconfig);
    FUZZ_CHECK(!again->has("appruncount"));
    FUZZ_CHECK(again->size() == keys);
    return 0;
}
