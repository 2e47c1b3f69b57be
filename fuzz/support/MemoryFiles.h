#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <mivo/platform/core/SettingsFiles.h>

namespace fuzzsupport {

// Files in memory for a settings store, with the SQLite VFS that opens them: a fuzz
// input becomes a store file without a system call. Like files on disk, an open file
// lives on after it is renamed or deleted; its WAL index (the "-shm" file on disk) is
// kept with it and starts empty again once no connection maps it. Every folder exists
// and can be written. One at a time: it registers its VFS under one name.
class MemoryFiles final : public Mivo::platform::SettingsFiles {
public:
    MemoryFiles();
    ~MemoryFiles() override;
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    void put(const std::filesystem::path& file, std::string_view bytes);
    // Drops every file; files still open stay readable by whoever holds them.
    void clear() { m_files.clear(); }
    std::size_t count() const { return m_files.size(); }

    const char* vfs() const override { return kVfsName; }
    bool exists(const std::filesystem::path& file) const override { return m_files.count(file.string()) > 0; }
    bool writable(const std::filesystem::path&) const override { return true; }
    void createFolders(const std::filesystem::path&) override {}
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override;

    struct File {
        std::vector<unsigned char> bytes;
        std::vector<std::unique_ptr<char[]>> shmRegions;
        int shmUsers = 0;
    };

private:
    static constexpr const char* kVfsName = "watertree-fuzz-memory";
    friend struct MemoryVfs;

    std::map<std::string, std::shared_ptr<File>> m_files;
    sqlite3_vfs m_vfs{};
};

}  // namespace fuzzsupport
