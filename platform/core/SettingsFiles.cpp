/*
 * Answers a settings store's questions about its file straight from the disk, through one shared
 * object that holds no state. Operating system errors do not throw here: exists turns them into
 * false, createFolders drops them and rename returns them.
 */
#include <mivo/platform/core/SettingsFiles.h>

#include <unistd.h>

namespace Mivo::platform {
namespace {

class SettingsDiskFiles final : public SettingsFiles {
public:
    const char* vfs() const override { return nullptr; }

    bool exists(const std::filesystem::path& file) const override {
        std::error_code ec;
        return std::filesystem::exists(file, ec);
    }

    bool writable(const std::filesystem::path& file) const override {
        // A bare name such as "s.db" has no parent, so the current folder is checked instead.
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        // SQLite creates its journal beside the database, so the folder must be writable too.
        return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
    }

    void createFolders(const std::filesystem::path& folder) override {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }

    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        return ec;
    }
};

}  // namespace

SettingsFiles& SettingsFiles::disk() {
    static SettingsDiskFiles files;
    return files;
}

}  // namespace Mivo::platform
