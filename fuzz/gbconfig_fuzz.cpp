// The global configuration text (asset gbcfg.json, or the copy a refresh stored), read
// by Mivo::manager::readGbConfig: a JSON object is taken (a member of the wrong kind read
// as absent), anything else refused whole; never a crash.
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/JsonField.h>
#include <mivo/MIVOManager.h>
#include "sdk/testing/Access.h"

using Mivo::MIVOManager;
using Mivo::testing::Access;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::wireFresh();
    const std::string text(fuzzsupport::asText(data, size));

    if (!Access::readGbConfig(text)) {
        // Refused: nothing of it was taken.
        FUZZ_CHECK(MIVOManager::channel() == std::string());
        FUZZ_CHECK(Access::appname() == std::string());
        FUZZ_CHECK(Access::appdesc() == std::string());
        FUZZ_CHECK(!MIVOManager::ifDebug() && !MIVOManager::ifLocal());
        FUZZ_CHECK(!MIVOManager::getGBConfigString("channel").has_value());
        return 0;
    }

    // Taken: every member reads back as text, absent only when it is null.
    const auto doc = Mivo::JsonField::parseObject(text);
    FUZZ_CHECK(doc.has_value());
    for (const auto& [key, value] : doc->items()) {
        FUZZ_CHECK(MIVOManager::getGBConfigString(key).has_value() == !value.is_null());
    }
    // A channel of the wrong kind reads as absent; the rest of the document is still used.
    if (Mivo::JsonField::text(*doc, "channel").wrongKind()) {
        FUZZ_CHECK(!MIVOManager::channel().has_value());
    } else {
        FUZZ_CHECK(MIVOManager::channel() == MIVOManager::getGBConfigString("channel"));
    }
    return 0;
}
