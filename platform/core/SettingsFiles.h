#pragma once

#include <filesystem>
#include <system_error>

#include <mivo/Export.h>

namespace Mivo::platform {

// Where a settings store finds its file: what the store asks of the file system besides
// reading and writing the database, which goes through the SQLite VFS named here. The
// disk is the store's own; a fuzz run keeps the file in memory, as the same store sees it.
class MIVO_EXPORT SettingsFiles {
public:
    virtual ~SettingsFiles() = default;

    // The files on disk, through SQLite's default VFS.
    static SettingsFiles& disk();

    // The name of the SQLite VFS the database is opened through; null for SQLite's default.
    virtual const char* vfs() const = 0;
    virtual bool exists(const std::filesystem::path& file) const = 0;
    // The file and its folder can be written.
    virtual bool writable(const std::filesystem::path& file) const = 0;
    virtual void createFolders(const std::filesystem::path& folder) = 0;
    virtual std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

}  // namespace Mivo::platform
