/*
 * Gathers what the app knows about its device and itself: a lasting random identifier kept in the
 * data folder, plus names, version and language from the settings. The identifier is read back
 * when its file holds a well-formed one, and otherwise made and written anew. Failures to create
 * the folder or keep the file are logged, and loading goes on.
 */
#include <mivo/platform/core/DeviceFacts.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Log.h>

namespace Mivo::platform {
namespace {

// Only lower-case hex passes, the same digits that loadOrCreateDeviceId() writes.
bool looksLikeId(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isdigit(c) != 0 || (c >= 'a' && c <= 'f');
           });
}

// The id and its line end fit in this; a longer file is not an id, whatever it holds, and
// is not read further (a 1 GB file would otherwise be read whole).
constexpr std::size_t kMostIdFileBytes = 64;

std::optional<std::string> readIdFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMostIdFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer is the normal case, so the text is cut to the bytes that
    // arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

std::string loadOrCreateDeviceId(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / "device_id";
    if (auto text = readIdFile(file)) {
        std::string id = *text;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (looksLikeId(id)) return id;
        log(LogLevel::Warning, "device identifier in " + file.string() + " is malformed; making a new one");
    }
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    std::string id;
    // Each digit carries 4 random bits, 128 in all.
    for (int i = 0; i < 32; ++i) id.push_back(kHex[rd() % 16]);
    std::string error;
    if (!writeFileAtomically(file, id + "\n", &error))
        log(LogLevel::Error, "device identifier cannot be kept: " + error);
    // Returned even if the write failed; the id then holds for this run, and the next start makes
    // another.
    return id;
}

DeviceFacts DeviceFacts::load(const AppConfig& config, const std::filesystem::path& dataFolder) {
    DeviceFacts facts;
    facts.dataFolder = dataFolder;
    std::error_code ec;
    // Has to come before the identifier is loaded, since a new one is written into this folder.
    std::filesystem::create_directories(dataFolder, ec);
    if (ec) log(LogLevel::Error, "data folder " + dataFolder.string() + " cannot be created: " + ec.message());
    facts.deviceId = loadOrCreateDeviceId(dataFolder);
    facts.applicationId = config.getOr("application_id", "");
    facts.versionName = config.getOr("version_name", "");
    // A configured language stands in for the desktop's locale, and the language below is derived
    // from whichever was chosen.
    facts.locale = config.getOr("system_language", desktopLocale());
    facts.language = systemLanguageFromLocale(facts.locale);
    return facts;
}

}  // namespace Mivo::platform
