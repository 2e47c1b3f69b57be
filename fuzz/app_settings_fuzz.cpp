// The app's settings: the JSON object built into the app (resources/app/settings.json)
// and the command line's key=value overrides. A text that is not a flat object of
// strings, numbers and booleans is refused whole.
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/platform/core/AppConfig.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzsupport::asText(data, size);

    Mivo::platform::AppConfig config;
    config.set("asset_dir", "/kept");
    std::string error;
    if (config.load(text, &error)) {
        FUZZ_CHECK(error.empty());
        FUZZ_CHECK(!config.values().empty());
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(config.values().size() == 1);
        FUZZ_CHECK(config.get("asset_dir") == "/kept");
    }

    // The same text as one --set argument.
    const bool assigned = config.assign(text);
    const auto eq = text.find('=');
    FUZZ_CHECK(assigned == (eq != std::string_view::npos && eq > 0));
    if (assigned) FUZZ_CHECK(config.get(text.substr(0, eq)) == std::string(text.substr(eq + 1)));
    return 0;
}
