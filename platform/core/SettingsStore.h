#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace platform {

// The persistent key-value store of integers and strings, in one name space.
//
// Reads are served from memory. Each write is durable (committed to the SQLite
// file, synchronous=FULL) before it returns. A store file that is damaged or not
// a database is moved aside with an error line and a fresh store is started; a
// file that cannot be opened at all leaves the store working in memory only.
class SettingsStore {
public:
    using Value = std::variant<int, std::string>;

    // Opens or creates the store file. Never fails: see the class comment.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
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
    bool persistent() const { return m_db != nullptr; }
    const std::filesystem::path& file() const { return m_file; }
    std::size_t size() const { return m_values.size(); }

private:
    SettingsStore() = default;
    bool openFile(std::string* error, bool* damaged);
    bool write(std::string_view key, const Value* value);
    void closeDb();

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    std::map<std::string, Value, std::less<>> m_values;
};

}  // namespace platform
