// A localisation table, read by MIVOLocalization: the fuzz text stands in for the SDK's
// table or the game's (the other is the one the app ships), on an English or a Chinese
// device. Every id gives a text: the device language's, the English one, or the id.
#include <cctype>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/platform/core/Services.h>
#include <mivo/MIVOLocalization.h>

namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0) s.remove_suffix(1);
    return std::string(s);
}

// The first cell of each line: the ids the table may hold, and a few it does not.
std::vector<std::string> idsOf(std::string_view table) {
    std::vector<std::string> ids = {"", "Privacy", "appname", "no such id"};
    while (!table.empty() && ids.size() < 64) {
        const std::size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        ids.push_back(trimmed(line.substr(0, line.find('|'))));
        if (end == std::string_view::npos) break;
        table.remove_prefix(end + 1);
    }
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string table(fuzzsupport::asText(data + 1, size - 1));

    auto resources = std::make_shared<Mivo::platform::MapResources>();
    const Mivo::platform::EmbeddedResources shipped(Mivo::platform::embeddedResourceTable());
    const bool sdkTable = (flags & 1) != 0;
    resources->set("localizations/mivostring",
                   sdkTable ? table : shipped.load("localizations/mivostring").value_or(""));
    resources->set("localizations/string", sdkTable ? shipped.load("localizations/string").value_or("") : table);
    fuzzsupport::wireFresh(resources);
    if ((flags & 2) != 0) {
        Mivo::platform::services().device.locale = "zh_CN.UTF-8";
        Mivo::platform::services().device.language = Mivo::platform::SystemLanguage::ChineseSimplified;
    }

    for (const std::string& id : idsOf(table)) {
        const std::string text = Mivo::MIVOLocalization::getString(id);
        FUZZ_CHECK(!text.empty() || id.empty());
    }
    return 0;
}
