#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <mivo/platform/core/SettingsFiles.h>

struct sqlite3;

namespace Mivo::platform {

// The persistent key-value store of integers and strings, in one name space.
//
// Reads are served from memory. Each write is durable (committed to the SQLite
// file, synchronous=FULL) before it returns. A store file that is damaged or not
// a database is moved aside with an error line and a fresh store is started; a
// file that can be read but not written (a read-only data folder) is opened
// read-only, its values served and every write refused with an error line; a file
// that cannot be opened at all leaves the store working in memory only.
//
// What went wrong is kept for the game to tell the player (wasReset, writeFailed).
class SettingsStore {
public:
    using Value = std::variant<int, std::string>;

    // Opens or creates the store file. Never fails: see the class comment. `files` must
    // outlive the store.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file,
                                               SettingsFiles& files = SettingsFiles::disk());
    // Opens an existing store file read-only: its values are served, every write is
    // refused with an error line (and counts as failed). What open does when the file
    // or its folder cannot be written.
    static std::unique_ptr<SettingsStore> openReadOnly(const std::filesystem::path& file,
                                                       SettingsFiles& files = SettingsFiles::disk());
    // A store that lives in memory only.
    static std::unique_ptr<SettingsStore> inMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Absent when the key is missing or holds the other kind of value.
    std::optional<int> getInt(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    bool has(std::string_view key) const;

    // Each returns false, with an error line, when the value could not be made
    // durable; the value is still in use for this process.
    bool setInt(std::string_view key, int value);
    bool setString(std::string_view key, std::string_view value);
    bool remove(std::string_view key);

    // True while writes reach the file.
    bool persistent() const { return m_db != nullptr && !m_readOnly; }
    bool readOnly() const { return m_readOnly; }
    // A damaged file was moved aside when the store opened: the values it held are gone.
    bool wasReset() const { return m_wasReset; }
    // A write since the store opened was not made durable (a full disk, a read-only
    // store, no file at all); its value is still in use for this process.
    bool writeFailed() const { return m_writeFailed; }
    const std::filesystem::path& file() const { return m_file; }
    std::size_t size() const { return m_values.size(); }

private:
    SettingsStore() = default;
    bool openFile(std::string* error, bool* damaged);
    bool openFileReadOnly(std::string* error);
    bool loadValues(std::string* error);
    bool write(std::string_view key, const Value* value);
    void closeDb();

    std::filesystem::path m_file;
    SettingsFiles* m_files = &SettingsFiles::disk();
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    bool m_wasReset = false;
    bool m_writeFailed = false;
    std::map<std::string, Value, std::less<>> m_values;
};

}  // namespace Mivo::platform
