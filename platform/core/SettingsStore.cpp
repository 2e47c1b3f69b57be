#include <mivo/platform/core/SettingsStore.h>

#include <sqlite3.h>

#include <chrono>
#include <limits>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " ival INTEGER,"
    " sval TEXT"
    ")";

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR || primary == SQLITE_MISMATCH;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::openReadOnly(const std::filesystem::path& file,
                                                           SettingsFiles& files) {
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_file = file;
    store->m_files = &files;
    std::string error;
    if (store->openFileReadOnly(&error)) {
        log(LogLevel::Error, "settings store " + file.string() +
                                 " cannot be written; opened read-only: its values are served, writes are refused");
    } else {
        log(LogLevel::Error, "settings store " + file.string() + " cannot be opened read-only (" + error +
                                 "); settings are kept in memory only");
    }
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, SettingsFiles& files) {
    // A store that can be read but not written (a read-only data folder): its values are
    // still the player's progress.
    if (files.exists(file) && !files.writable(file)) return openReadOnly(file, files);

    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_file = file;
    store->m_files = &files;
    std::string error;
    bool damaged = false;
    if (store->openFile(&error, &damaged)) return store;

    if (!damaged) {
        if (files.exists(file)) {
            std::string readError;
            if (store->openFileReadOnly(&readError)) {
                log(LogLevel::Error, "settings store " + file.string() + " cannot be written (" + error +
                                         "); opened read-only: its values are served, writes are refused");
                return store;
            }
        }
        log(LogLevel::Error, "settings store " + file.string() + " cannot be opened (" + error +
                                 "); settings are kept in memory only");
        return store;
    }

    // Keep the damaged file for inspection and start a fresh store in its place.
    const auto stamp = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
    const std::filesystem::path aside = file.string() + ".damaged-" + stamp;
    const std::error_code ec = files.rename(file, aside);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path sibling = file.string() + suffix;
        if (files.exists(sibling)) (void)files.rename(sibling, aside.string() + suffix);
    }
    if (ec) {
        log(LogLevel::Error, "settings store " + file.string() + " is damaged (" + error +
                                 ") and cannot be moved aside (" + ec.message() +
                                 "); settings are kept in memory only");
        return store;
    }
    log(LogLevel::Error, "settings store " + file.string() + " is damaged (" + error + "); moved aside to " +
                             aside.string() + " and started a fresh store");
    store->m_values.clear();
    store->m_wasReset = true;
    std::string retryError;
    bool retryDamaged = false;
    if (!store->openFile(&retryError, &retryDamaged)) {
        log(LogLevel::Error, "settings store " + file.string() + " cannot be created (" + retryError +
                                 "); settings are kept in memory only");
    }
    return store;
}

SettingsStore::~SettingsStore() { closeDb(); }

void SettingsStore::closeDb() {
    if (m_db != nullptr) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SettingsStore::openFile(std::string* error, bool* damaged) {
    *damaged = false;
    if (m_file.has_parent_path()) m_files->createFolders(m_file.parent_path());

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             m_files->vfs());
    if (rc != SQLITE_OK) {
        *error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        *damaged = isDamageCode(rc) && (rc & 0xff) != SQLITE_ERROR;
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, 2000);

    auto fail = [&](int code) {
        *error = sqlite3_errmsg(m_db);
        // Read-only although the file and its folder are writable: the file itself says so
        // (a format version this library cannot write), and it would never take a write.
        *damaged = isDamageCode(code) || ((code & 0xff) == SQLITE_READONLY && m_files->writable(m_file));
        closeDb();
        return false;
    };

    // The first statements read the header: a file that is not a database fails here.
    rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    {
        // The full check, not quick_check: an index that disagrees with its table passes
        // quick_check, and writes through it then lose rows. A store is a few pages.
        Statement check;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(1)", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (text == nullptr || std::string_view(text) != "ok") {
            *error = std::string("integrity check: ") + (text != nullptr ? text : "no answer");
            *damaged = true;
            closeDb();
            return false;
        }
    }

    rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // A file can pass the checks above and still refuse every write (a format version
    // this library reads but cannot write): try one, and take it back.
    rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(m_db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);  // closing the connection takes the transaction back
    rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    if (!loadValues(error)) return fail(sqlite3_extended_errcode(m_db));
    return true;
}

bool SettingsStore::openFileReadOnly(std::string* error) {
    // "immutable": no lock, no -shm file to make in a folder that takes none.
    const std::string uri = "file:" + m_file.string() + "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   m_files->vfs());
    if (rc != SQLITE_OK) {
        *error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    if (!loadValues(error)) {
        closeDb();
        return false;
    }
    m_readOnly = true;
    return true;
}

bool SettingsStore::loadValues(std::string* error) {
    Statement select;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, ival, sval FROM prefs", -1, &select.stmt, nullptr);
    if (rc != SQLITE_OK) {
        *error = sqlite3_errmsg(m_db);
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(select.stmt, 0) != SQLITE_TEXT) continue;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        const std::string k(key, static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 0)));
        if (sqlite3_column_type(select.stmt, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select.stmt, 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                log(LogLevel::Warning, "settings store: ignoring out-of-range integer under " + k);
                continue;
            }
            loaded[k] = static_cast<int>(v);
        } else if (sqlite3_column_type(select.stmt, 2) == SQLITE_TEXT) {
            const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 2));
            loaded[k] = std::string(s, static_cast<std::size_t>(sqlite3_column_bytes(select.stmt, 2)));
        } else {
            log(LogLevel::Warning, "settings store: ignoring a value of unknown kind under " + k);
        }
    }
    if (rc != SQLITE_DONE) {
        *error = sqlite3_errmsg(m_db);
        return false;
    }
    m_values = std::move(loaded);
    return true;
}

std::optional<int> SettingsStore::getInt(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> SettingsStore::getString(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::nullopt;
}

bool SettingsStore::has(std::string_view key) const { return m_values.find(key) != m_values.end(); }

bool SettingsStore::setInt(std::string_view key, int value) {
    Value v = value;
    const bool ok = write(key, &v);
    m_values.insert_or_assign(std::string(key), std::move(v));
    return ok;
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    Value v = std::string(value);
    const bool ok = write(key, &v);
    m_values.insert_or_assign(std::string(key), std::move(v));
    return ok;
}

bool SettingsStore::remove(std::string_view key) {
    const bool ok = write(key, nullptr);
    auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
    return ok;
}

bool SettingsStore::write(std::string_view key, const Value* value) {
    if (m_readOnly) {
        m_writeFailed = true;
        log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": the store is read-only");
        return false;
    }
    if (m_db == nullptr) {
        if (m_file.empty()) return true;  // an in-memory store has nothing to make durable
        m_writeFailed = true;
        log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": no store file is open");
        return false;
    }
    Statement st;
    const char* sql = value == nullptr ? "DELETE FROM prefs WHERE key = ?1"
                                       : "INSERT OR REPLACE INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3)";
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &st.stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value != nullptr) {
            if (const int* i = std::get_if<int>(value)) {
                sqlite3_bind_int64(st.stmt, 2, *i);
                sqlite3_bind_null(st.stmt, 3);
            } else {
                const auto& s = std::get<std::string>(*value);
                sqlite3_bind_null(st.stmt, 2);
                sqlite3_bind_text(st.stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        rc = sqlite3_step(st.stmt);
    }
    if (rc != SQLITE_DONE) {
        m_writeFailed = true;
        log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": " + sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

}  // namespace Mivo::platform
