#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <mivo/Export.h>
#include <mivo/platform/core/SettingsFiles.h>

struct sqlite3;

namespace Mivo::platform {

// The persistent key-value store of integers and strings, in one name space.
//
// Reads are served from memory. Each write is durable (committed to the SQLite
// file, synchronous=FULL) before it returns. A store file that is damaged, not a
// database or of another shape is moved aside with an error line and a fresh store is
// started with the rows that could still be read; a file that can be read but not
// written (a read-only data folder) is read together with its WAL from a private copy,
// its values served and every write refused with an error line; a file that cannot be
// opened at all leaves the store working in memory only. A WAL that belongs to another
// database is moved aside, never replayed.
//
// What went wrong is kept for the game to tell the player (wasReset, keptAfterReset,
// writeFailed, lastRunUnsaved). A failed write leaves a marker file beside the store
// (`settings.db.unsaved`, empty, so it can be made on a full disk) that the next open
// reads and removes.
class MIVO_EXPORT SettingsStore {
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
    // Raises the integer under `key` by one in one statement on the file, so processes
    // that share the file each count once. Absent, of the other kind or negative counts
    // as 0; at the largest int it stays there. Returns the new value, which is in use for
    // this process even when the write fails (false in `durable`).
    int increment(std::string_view key, bool* durable = nullptr);

    // True while writes reach the file.
    bool persistent() const { return m_db != nullptr && !m_readOnly; }
    bool readOnly() const { return m_readOnly; }
    // A damaged file was moved aside when the store opened: the values it held are gone.
    bool wasReset() const { return m_wasReset; }
    // The keys whose rows still read in the damaged file and were carried into the fresh
    // store; empty when nothing was reset or nothing could be read.
    const std::vector<std::string>& keptAfterReset() const { return m_kept; }
    // The store file was found without a single table (a first run that ended before its
    // store was made): nothing was lost, there was nothing yet.
    bool neverMade() const { return m_neverMade; }
    // A write of the last run was not made durable: what it wrote is gone.
    bool lastRunUnsaved() const { return m_lastRunUnsaved; }
    // A write since the store opened was not made durable (a full disk, a read-only
    // store, no file at all); its value is still in use for this process.
    bool writeFailed() const { return m_writeFailed; }
    const std::filesystem::path& file() const { return m_file; }
    std::size_t size() const { return m_values.size(); }

    using Values = std::map<std::string, Value, std::less<>>;

private:
    SettingsStore() = default;
    bool openFile(std::string* error, bool* damaged);
    bool openFileReadOnly(std::string* error);
    bool openInPlaceWithoutWal(std::string* error);
    bool loadValues(std::string* error);
    bool write(std::string_view key, const Value* value);
    void writeFailedNow();
    void takeUnsavedMarker();
    void closeDb();

    std::filesystem::path m_file;
    SettingsFiles* m_files = &SettingsFiles::disk();
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    bool m_wasReset = false;
    bool m_writeFailed = false;
    bool m_neverMade = false;
    bool m_lastRunUnsaved = false;
    bool m_markerMade = false;
    std::vector<std::string> m_kept;
    Values m_values;
};

}  // namespace Mivo::platform
