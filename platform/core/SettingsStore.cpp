#include <mivo/platform/core/SettingsStore.h>

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include <mivo/platform/core/Log.h>

namespace Mivo::platform {
namespace {

// A row holds its value in ival or sval and null in the other; loadValues tells the kind from
// that.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " ival INTEGER,"
    " sval TEXT"
    ")";

// Every write transaction ends with this: it rewrites the database header (page 1), so each
// commit in the WAL carries the header with the store's id, and a WAL can be told to be the
// store's own (see walBelongs).
constexpr const char* kTouchHeader = "PRAGMA user_version = 0";

// Rows each scan of a damaged file steps through: far more than a store holds, few enough
// to stay quick. Counted by step, not by row kept: a damaged tree can hand back the same
// rows, or unreadable ones, without end.
constexpr std::size_t kMostSalvagedRows = 10000;

// Decides whether a failure condemns the file, which open then moves aside. The mask drops
// SQLite's extended detail: 779 (a corrupt index) & 0xff is 11, SQLITE_CORRUPT. SQLITE_ERROR is
// included because a prefs table lacking the expected columns fails with it. Busy, full-disk and
// I/O errors are not damage, so they leave the file where it is.
bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR || primary == SQLITE_MISMATCH;
}

// Finalizes on each way out of a scope; finalizing a null statement does nothing, so a failed
// prepare needs no special case.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

std::string stamp() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

std::filesystem::path sibling(const std::filesystem::path& file, const char* suffix) {
    return file.string() + suffix;
}

// A file opened through the store's VFS, so that what the store reads and writes beside
// the database (a copy, its WAL's frames, the unsaved marker) is where the database is.
class VfsFile {
public:
    VfsFile(sqlite3_vfs* vfs, const std::filesystem::path& path, int flags)
        : m_vfs(vfs), m_name(std::string(4, '\0') + path.string() + std::string(4, '\0')) {
        if (m_vfs == nullptr) return;
        m_memory = std::make_unique<char[]>(static_cast<std::size_t>(m_vfs->szOsFile));
        auto* file = reinterpret_cast<sqlite3_file*>(m_memory.get());
        file->pMethods = nullptr;
        int outFlags = 0;
        if (m_vfs->xOpen(m_vfs, m_name.c_str() + 4, file, flags, &outFlags) == SQLITE_OK && file->pMethods != nullptr)
            m_file = file;
        else if (file->pMethods != nullptr)
            file->pMethods->xClose(file);
    }
    ~VfsFile() {
        if (m_file != nullptr) m_file->pMethods->xClose(m_file);
    }
    VfsFile(const VfsFile&) = delete;
    VfsFile& operator=(const VfsFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    std::int64_t size() const {
        sqlite3_int64 n = 0;
        return m_file != nullptr && m_file->pMethods->xFileSize(m_file, &n) == SQLITE_OK ? n : -1;
    }
    bool read(void* into, int bytes, std::int64_t at) const {
        return m_file != nullptr && m_file->pMethods->xRead(m_file, into, bytes, at) == SQLITE_OK;
    }
    bool write(const void* from, int bytes, std::int64_t at) {
        return m_file != nullptr && m_file->pMethods->xWrite(m_file, from, bytes, at) == SQLITE_OK;
    }

private:
    sqlite3_vfs* m_vfs;
    // Between NULs, as SQLite lays out the names it hands a VFS (which may look on either
    // side of the name for its parameters).
    std::string m_name;
    std::unique_ptr<char[]> m_memory;
    sqlite3_file* m_file = nullptr;
};

bool vfsExists(sqlite3_vfs* vfs, const std::filesystem::path& path) {
    // Opened, not asked through xAccess: that counts an empty file as none.
    return VfsFile(vfs, path, SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL).isOpen();
}

void vfsDelete(sqlite3_vfs* vfs, const std::filesystem::path& path) {
    if (vfs != nullptr) (void)vfs->xDelete(vfs, path.c_str(), 0);
}

// Copies `from` to `to` (made afresh) through the VFS; false when either cannot be opened or a
// read or write fails.
bool vfsCopy(sqlite3_vfs* vfs, const std::filesystem::path& from, const std::filesystem::path& to, int type) {
    const VfsFile in(vfs, from, SQLITE_OPEN_READONLY | type);
    if (!in.isOpen()) return false;
    VfsFile out(vfs, to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | type);
    if (!out.isOpen()) return false;
    const std::int64_t size = in.size();
    if (size < 0) return false;
    std::vector<char> buffer(64 * 1024);
    for (std::int64_t at = 0; at < size;) {
        const int n = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), size - at));
        if (!in.read(buffer.data(), n, at) || !out.write(buffer.data(), n, at)) return false;
        at += n;
    }
    return true;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The store's id in its database header (the application id, bytes 68 to 71); 0 for a store
// made before stores had one, or a file too short to have a header.
std::uint32_t storeIdOf(sqlite3_vfs* vfs, const std::filesystem::path& file) {
    const VfsFile db(vfs, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB);
    unsigned char header[100];
    if (db.size() < 100 || !db.read(header, 100, 0)) return 0;
    return bigEndian32(header + 68);
}

// The WAL's checksum over `bytes` (a multiple of 8), carried on from `s`.
void walChecksum(const unsigned char* bytes, std::size_t size, bool bigEndianWords, std::uint32_t s[2]) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (bigEndianWords) {
            a = bigEndian32(bytes + i);
            b = bigEndian32(bytes + i + 4);
        } else {
            a = bytes[i] | (std::uint32_t{bytes[i + 1]} << 8) | (std::uint32_t{bytes[i + 2]} << 16) |
                (std::uint32_t{bytes[i + 3]} << 24);
            b = bytes[i + 4] | (std::uint32_t{bytes[i + 5]} << 8) | (std::uint32_t{bytes[i + 6]} << 16) |
                (std::uint32_t{bytes[i + 7]} << 24);
        }
        s[0] += a + s[1];
        s[1] += b + s[0];
    }
}

// Whether the WAL beside `file` would replay the store's own writes. SQLite replays any
// WAL whose frames check out, whatever database wrote it; the store's commits each carry
// the database header, and so its id. A WAL with a committed transaction that does not
// carry the id (a WAL of another database, put or left beside this one) does not belong.
// A store without an id (made before ids) takes its WAL as ever; frames SQLite would not
// replay (a bad header, a broken checksum chain, no commit) are no matter.
bool walBelongs(sqlite3_vfs* vfs, const std::filesystem::path& file, std::string* why) {
    const std::uint32_t id = storeIdOf(vfs, file);
    if (id == 0) return true;
    const VfsFile wal(vfs, sibling(file, "-wal"), SQLITE_OPEN_READONLY | SQLITE_OPEN_WAL);
    const std::int64_t size = wal.size();
    unsigned char header[32];
    if (size < 32 || !wal.read(header, 32, 0)) return true;
    const std::uint32_t magic = bigEndian32(header);
    if (magic != 0x377f0682 && magic != 0x377f0683) return true;
    const bool bigEndianWords = (magic & 1) != 0;
    const std::uint32_t pageSize = bigEndian32(header + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return true;
    std::uint32_t sum[2] = {0, 0};
    walChecksum(header, 24, bigEndianWords, sum);
    if (sum[0] != bigEndian32(header + 24) || sum[1] != bigEndian32(header + 28)) return true;

    std::vector<unsigned char> frame(24 + pageSize);
    bool transactionHasId = false;
    for (std::int64_t at = 32; at + static_cast<std::int64_t>(frame.size()) <= size;
         at += static_cast<std::int64_t>(frame.size())) {
        if (!wal.read(frame.data(), static_cast<int>(frame.size()), at)) break;
        if (std::memcmp(frame.data() + 8, header + 16, 8) != 0) break;  // the salts of an older WAL
        walChecksum(frame.data(), 8, bigEndianWords, sum);
        walChecksum(frame.data() + 24, pageSize, bigEndianWords, sum);
        if (sum[0] != bigEndian32(frame.data() + 16) || sum[1] != bigEndian32(frame.data() + 20)) break;
        const std::uint32_t page = bigEndian32(frame.data());
        if (page == 1) transactionHasId = bigEndian32(frame.data() + 24 + 68) == id;
        if (bigEndian32(frame.data() + 4) != 0) {  // a commit: its transaction is complete
            if (!transactionHasId) {
                *why = "a committed transaction at byte " + std::to_string(at) + " does not carry the store's id";
                return false;
            }
            transactionHasId = false;
        }
    }
    return true;
}

// A value as the store reads it from a row; false for a row it skips (with a warning).
// An integer kept as text in `ival` (a table whose column is of another type) is read as
// the integer it spells.
bool readRow(sqlite3_stmt* row, int keyColumn, std::string* key, SettingsStore::Value* value) {
    if (sqlite3_column_type(row, keyColumn) != SQLITE_TEXT) return false;
    key->assign(reinterpret_cast<const char*>(sqlite3_column_text(row, keyColumn)),
                static_cast<std::size_t>(sqlite3_column_bytes(row, keyColumn)));
    const int ival = keyColumn + 1;
    const int sval = keyColumn + 2;
    std::optional<sqlite3_int64> integer;
    if (sqlite3_column_type(row, ival) == SQLITE_INTEGER) {
        integer = sqlite3_column_int64(row, ival);
    } else if (sqlite3_column_type(row, ival) == SQLITE_TEXT) {
        const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(row, ival)),
                               static_cast<std::size_t>(sqlite3_column_bytes(row, ival)));
        char* end = nullptr;
        errno = 0;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        if (!text.empty() && end == text.c_str() + text.size() && errno == 0) integer = n;
    }
    if (integer) {
        if (*integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max()) {
            log(LogLevel::Warning, "settings store: ignoring out-of-range integer under " + *key);
            return false;
        }
        *value = static_cast<int>(*integer);
        return true;
    }
    if (sqlite3_column_type(row, sval) == SQLITE_TEXT) {
        *value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, sval)),
                             static_cast<std::size_t>(sqlite3_column_bytes(row, sval)));
        return true;
    }
    log(LogLevel::Warning, "settings store: ignoring a value of unknown kind under " + *key);
    return false;
}

// What is wrong with the shape of an opened store, or nothing. A file without a single
// table is a store not made yet (`*empty`). Anything else must have the table `prefs` as
// this store makes it: its three columns, a unique key, and no trigger anywhere (a trigger
// would make a write do more than write).
std::optional<std::string> schemaProblem(sqlite3* db, bool* empty) {
    *empty = false;
    Statement master;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &master.stmt, nullptr) != SQLITE_OK)
        return std::string(sqlite3_errmsg(db));
    int rows = 0;
    bool prefsTable = false;
    int rc = 0;
    while ((rc = sqlite3_step(master.stmt)) == SQLITE_ROW) {
        ++rows;
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(master.stmt, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(master.stmt, 1));
        const std::string_view t = type != nullptr ? type : "";
        const std::string_view n = name != nullptr ? name : "";
        if (t == "trigger") return "a trigger " + std::string(n);
        if (n == "prefs") {
            if (t != "table") return "prefs is a " + std::string(t);
            prefsTable = true;
        }
    }
    if (rc != SQLITE_DONE) return std::string(sqlite3_errmsg(db));
    if (rows == 0) {
        *empty = true;
        return std::nullopt;
    }
    if (!prefsTable) return std::string("no table prefs");

    Statement columns;
    if (sqlite3_prepare_v2(db, "SELECT name, upper(type), pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                           &columns.stmt, nullptr) != SQLITE_OK)
        return std::string(sqlite3_errmsg(db));
    std::string shape;
    while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, 1));
        if (!shape.empty()) shape += ", ";
        shape += std::string(name != nullptr ? name : "") + " " + (type != nullptr ? type : "");
        if (sqlite3_column_int(columns.stmt, 2) != 0) shape += " key";
    }
    if (rc != SQLITE_DONE) return std::string(sqlite3_errmsg(db));
    if (shape != "key TEXT key, ival INTEGER, sval TEXT") return "prefs has the columns " + shape;

    Statement unique;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM pragma_index_list('prefs') AS l"
                           " WHERE l.\"unique\" = 1 AND (SELECT group_concat(name) FROM pragma_index_info(l.name)) = 'key'",
                           -1, &unique.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(unique.stmt) != SQLITE_ROW)
        return std::string(sqlite3_errmsg(db));
    if (sqlite3_column_int(unique.stmt, 0) == 0) return std::string("prefs has no unique key");
    return std::nullopt;
}

// The rows of a damaged store that still read. A scan stops at the first page that does
// not read; so it runs from both ends, and then every key the key index still names is
// looked up on its own. The file is opened read-only: it is kept as it was found.
SettingsStore::Values salvageRows(sqlite3_vfs* vfs, const std::filesystem::path& file) {
    SettingsStore::Values rows;
    Connection c;
    if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs ? vfs->zName : nullptr) !=
        SQLITE_OK)
        return rows;
    auto scan = [&](const char* sql, bool later_wins) {
        Statement st;
        if (sqlite3_prepare_v2(c.db, sql, -1, &st.stmt, nullptr) != SQLITE_OK) return;
        std::string key;
        SettingsStore::Value value;
        for (std::size_t steps = 0; steps < kMostSalvagedRows && sqlite3_step(st.stmt) == SQLITE_ROW; ++steps) {
            if (!readRow(st.stmt, 0, &key, &value)) continue;
            if (later_wins) {
                rows.insert_or_assign(key, value);
            } else {
                rows.try_emplace(key, value);
            }
        }
    };
    scan("SELECT key, ival, sval FROM prefs", true);
    scan("SELECT key, ival, sval FROM prefs ORDER BY rowid DESC", false);

    Statement keys;
    Statement one;
    if (sqlite3_prepare_v2(c.db, "SELECT key FROM prefs ORDER BY key", -1, &keys.stmt, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(c.db, "SELECT key, ival, sval FROM prefs WHERE key = ?1", -1, &one.stmt, nullptr) ==
            SQLITE_OK) {
        for (std::size_t steps = 0; steps < kMostSalvagedRows && sqlite3_step(keys.stmt) == SQLITE_ROW; ++steps) {
            if (sqlite3_column_type(keys.stmt, 0) != SQLITE_TEXT) continue;
            const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(keys.stmt, 0)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(keys.stmt, 0)));
            if (rows.count(key) != 0) continue;
            sqlite3_reset(one.stmt);
            sqlite3_bind_text(one.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            std::string found;
            SettingsStore::Value value;
            if (sqlite3_step(one.stmt) == SQLITE_ROW && readRow(one.stmt, 0, &found, &value) && found == key)
                rows.emplace(key, std::move(value));
        }
    }
    return rows;
}

// Runs `body` and the header's rewrite in one transaction; false, taken back, with the
// first error in `error`, when any part fails.
bool writeTransaction(sqlite3* db, const std::function<bool()>& body, std::string* error) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK && body() &&
        sqlite3_exec(db, kTouchHeader, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    *error = sqlite3_errmsg(db);
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    // m_file stays empty, which is how write tells this store from one whose file failed to open.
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
    store->takeUnsavedMarker();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, SettingsFiles& files) {
    // A store that can be read but not written (a read-only data folder): its values are
    // still the player's progress.
    if (files.exists(file) && !files.writable(file)) return openReadOnly(file, files);

    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_file = file;
    store->m_files = &files;
    sqlite3_vfs* vfs = sqlite3_vfs_find(files.vfs());

    // A WAL of another database would be replayed over this one, page by page.
    const std::filesystem::path wal = sibling(file, "-wal");
    std::string whyForeign;
    if (files.exists(file) && files.exists(wal) && !walBelongs(vfs, file, &whyForeign)) {
        const std::filesystem::path aside = wal.string() + ".foreign-" + stamp();
        const std::error_code ec = files.rename(wal, aside);
        vfsDelete(vfs, sibling(file, "-shm"));  // its index is of that WAL
        log(LogLevel::Error, "settings store " + file.string() + ": its WAL belongs to another database (" +
                                 whyForeign + "); " +
                                 (ec ? "it cannot be moved aside (" + ec.message() + ")"
                                     : "moved aside to " + aside.string() + ", not replayed"));
        // Left in place it would be replayed: the store is read from a copy without it.
        if (ec) return openReadOnly(file, files);
    }

    std::string error;
    bool damaged = false;
    if (store->openFile(&error, &damaged)) {
        store->takeUnsavedMarker();
        return store;
    }

    if (!damaged) {
        if (files.exists(file)) {
            std::string readError;
            if (store->openFileReadOnly(&readError)) {
                log(LogLevel::Error, "settings store " + file.string() + " cannot be written (" + error +
                                         "); opened read-only: its values are served, writes are refused");
                store->takeUnsavedMarker();
                return store;
            }
        }
        log(LogLevel::Error, "settings store " + file.string() + " cannot be opened (" + error +
                                 "); settings are kept in memory only");
        store->takeUnsavedMarker();
        return store;
    }

    // What still reads is read before the file is moved: the fresh store starts with it.
    Values kept = salvageRows(vfs, file);

    // Keep the damaged file for inspection and start a fresh store in its place.
    const std::filesystem::path aside = file.string() + ".damaged-" + stamp();
    const std::error_code ec = files.rename(file, aside);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path extra = sibling(file, suffix);
        if (files.exists(extra)) (void)files.rename(extra, aside.string() + suffix);
    }
    if (ec) {
        log(LogLevel::Error, "settings store " + file.string() + " is damaged (" + error +
                                 ") and cannot be moved aside (" + ec.message() +
                                 "); what still reads is kept in memory only");
        store->m_values = std::move(kept);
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
        store->m_values = std::move(kept);
        return store;
    }
    if (!kept.empty()) {
        std::string writeError;
        const bool written = writeTransaction(
            store->m_db,
            [&] {
                Statement insert;
                if (sqlite3_prepare_v2(store->m_db, "INSERT OR REPLACE INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3)",
                                       -1, &insert.stmt, nullptr) != SQLITE_OK)
                    return false;
                for (const auto& [key, value] : kept) {
                    sqlite3_reset(insert.stmt);
                    sqlite3_bind_text(insert.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                    if (const int* i = std::get_if<int>(&value)) {
                        sqlite3_bind_int64(insert.stmt, 2, *i);
                        sqlite3_bind_null(insert.stmt, 3);
                    } else {
                        const auto& s = std::get<std::string>(value);
                        sqlite3_bind_null(insert.stmt, 2);
                        sqlite3_bind_text(insert.stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
                    }
                    if (sqlite3_step(insert.stmt) != SQLITE_DONE) return false;
                }
                return true;
            },
            &writeError);
        // The keys, not their values (a stored configuration holds the app's keys); a
        // few, so that a store of many rows does not make a line of them all.
        std::string names;
        for (const auto& [key, value] : kept) {
            store->m_kept.push_back(key);
            if (store->m_kept.size() > 12) continue;
            if (!names.empty()) names += ", ";
            names += key.size() > 64 ? key.substr(0, 64) + "..." : key;
        }
        if (store->m_kept.size() > 12) names += " and " + std::to_string(store->m_kept.size() - 12) + " more";
        store->m_values = std::move(kept);
        if (written) {
            log(LogLevel::Error, "settings store " + file.string() + ": kept what still read in the damaged file: " +
                                     names);
        } else {
            store->writeFailedNow();
            log(LogLevel::Error, "settings store " + file.string() + ": what still read in the damaged file (" +
                                     names + ") cannot be written (" + writeError + "); it is kept for this run");
        }
    }
    store->takeUnsavedMarker();
    return store;
}

SettingsStore::~SettingsStore() { closeDb(); }

void SettingsStore::closeDb() {
    // The v2 close accepts statements that are not yet finalized and defers the real close until
    // they are. openFile relies on this when its integrity check fails while the statement is
    // still in scope.
    if (m_db != nullptr) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SettingsStore::takeUnsavedMarker() {
    if (m_file.empty()) return;
    sqlite3_vfs* vfs = sqlite3_vfs_find(m_files->vfs());
    const std::filesystem::path marker = sibling(m_file, ".unsaved");
    if (!vfsExists(vfs, marker)) return;
    m_lastRunUnsaved = true;
    log(LogLevel::Error, "settings store " + m_file.string() +
                             ": a write of the last run was not made durable; what it wrote is gone");
    if (persistent()) vfsDelete(vfs, marker);
}

void SettingsStore::writeFailedNow() {
    m_writeFailed = true;
    if (m_markerMade || m_file.empty()) return;
    m_markerMade = true;
    // An empty file: it takes no data block, so a full disk still takes it.
    const VfsFile marker(sqlite3_vfs_find(m_files->vfs()), sibling(m_file, ".unsaved"),
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_SUPER_JOURNAL);
    if (!marker.isOpen())
        log(LogLevel::Warning, "settings store " + m_file.string() + ": the next start cannot be told of this failed write");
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
        // Out of memory on a store of a few pages: its schema claims sizes no store has
        // (SQLite says so for some damaged schema pages), and every start would say it again.
        *damaged = isDamageCode(code) || ((code & 0xff) == SQLITE_READONLY && m_files->writable(m_file)) ||
                   (code & 0xff) == SQLITE_NOMEM;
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

    // A table of another shape, or a trigger, is not this store's: it counts as damaged,
    // as a store that reads rows wrongly or writes more than a row would be.
    bool empty = false;
    if (const auto problem = schemaProblem(m_db, &empty)) {
        *error = "not a settings store: " + *problem;
        *damaged = true;
        closeDb();
        return false;
    }

    // A file can pass the checks above and still refuse every write (a format version
    // this library reads but cannot write): try one, and take it back.
    rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(m_db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);  // closing the connection takes the transaction back
    rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // The store's id, which each of its commits carries (see walBelongs). A new store takes
    // it with its table; a store made before ids takes one only once its WAL is emptied, so
    // that no commit without it is left behind.
    std::random_device random;
    std::uint32_t id = 0;
    while (id == 0) id = random();
    const std::string setId = "PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(id));
    if (empty) {
        std::string createError;
        if (!writeTransaction(
                m_db, [&] { return sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
                                   sqlite3_exec(m_db, setId.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; },
                &createError)) {
            *error = createError;
            closeDb();
            return false;
        }
    } else {
        bool withoutId = false;
        {
            Statement current;
            withoutId = sqlite3_prepare_v2(m_db, "PRAGMA application_id", -1, &current.stmt, nullptr) == SQLITE_OK &&
                        sqlite3_step(current.stmt) == SQLITE_ROW && sqlite3_column_int(current.stmt, 0) == 0;
        }
        if (withoutId && sqlite3_exec(m_db, setId.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            bool emptied = false;
            {
                Statement checkpoint;
                emptied = sqlite3_prepare_v2(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &checkpoint.stmt, nullptr) ==
                              SQLITE_OK &&
                          sqlite3_step(checkpoint.stmt) == SQLITE_ROW && sqlite3_column_int(checkpoint.stmt, 0) == 0 &&
                          sqlite3_column_int(checkpoint.stmt, 1) <= 0;
            }
            if (!emptied) (void)sqlite3_exec(m_db, "PRAGMA application_id = 0", nullptr, nullptr, nullptr);
        }
    }

    if (!loadValues(error)) return fail(sqlite3_extended_errcode(m_db));
    return true;
}

bool SettingsStore::openFileReadOnly(std::string* error) {
    // The file is read from a private copy, with its WAL: what was confirmed is what is
    // served, and nothing is asked of a folder that takes no file (an -shm, a lock).
    sqlite3_vfs* vfs = sqlite3_vfs_find(m_files->vfs());
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "settings-store-XXXXXX").string();
    if (ec || ::mkdtemp(folder.data()) == nullptr) {
        log(LogLevel::Warning, "settings store " + m_file.string() +
                                   ": no private folder for a copy; read in place without its WAL");
        return openInPlaceWithoutWal(error);
    }
    const std::filesystem::path copy = std::filesystem::path(folder) / "settings.db";
    struct Cleanup {
        sqlite3_vfs* vfs;
        std::filesystem::path copy;
        std::string folder;
        ~Cleanup() {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) vfsDelete(vfs, sibling(copy, suffix));
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{vfs, copy, folder};

    if (!vfsCopy(vfs, m_file, copy, SQLITE_OPEN_MAIN_DB)) {
        *error = "it cannot be read";
        return false;
    }
    const std::filesystem::path wal = sibling(m_file, "-wal");
    if (m_files->exists(wal)) {
        std::string why;
        if (!walBelongs(vfs, m_file, &why)) {
            log(LogLevel::Error, "settings store " + m_file.string() + ": its WAL belongs to another database (" + why +
                                     "); it is not read");
        } else if (!vfsCopy(vfs, wal, sibling(copy, "-wal"), SQLITE_OPEN_WAL)) {
            *error = "its WAL cannot be read";
            return false;
        }
    }

    Connection c;
    if (sqlite3_open_v2(copy.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, m_files->vfs()) !=
        SQLITE_OK) {
        *error = c.db != nullptr ? sqlite3_errmsg(c.db) : "out of memory";
        return false;
    }
    bool empty = false;
    if (const auto problem = schemaProblem(c.db, &empty)) {
        m_values = salvageRows(vfs, copy);
        log(LogLevel::Error, "settings store " + m_file.string() + " is damaged (not a settings store: " + *problem +
                                 ") and cannot be moved aside; what still reads is served");
    } else if (empty) {
        m_neverMade = true;
        log(LogLevel::Error, "settings store " + m_file.string() +
                             " holds no table: a first run ended before the store was made; there is nothing to read");
    } else {
        m_db = c.db;
        const bool loaded = loadValues(error);
        m_db = nullptr;
        if (!loaded) {
            m_values = salvageRows(vfs, copy);
            log(LogLevel::Error, "settings store " + m_file.string() + " is damaged (" + *error +
                                     ") and cannot be moved aside; what still reads is served");
        }
    }
    m_readOnly = true;
    return true;
}

bool SettingsStore::openInPlaceWithoutWal(std::string* error) {
    // "immutable": no lock, no -shm file to make in a folder that takes none; and so no WAL.
    std::string uri = "file:";
    for (const char c : m_file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   m_files->vfs());
    if (rc != SQLITE_OK) {
        *error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    const bool loaded = loadValues(error);
    closeDb();
    if (!loaded) return false;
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
    Values loaded;
    std::string key;
    Value value;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        if (readRow(select.stmt, 0, &key, &value)) loaded.insert_or_assign(key, value);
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
    // get_if gives null for a string value, so a key of the other kind reads as absent although
    // has returns true.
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
    // The write comes first but its result does not hold back the map: after a failure getInt
    // returns the new value in this run, and the file keeps the old one.
    const bool ok = write(key, &v);
    m_values.insert_or_assign(std::string(key), std::move(v));
    return ok;
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    Value v = std::string(value);
    const bool ok = write(key, &v);
    // Replaces a value of either kind, so a key that held an integer now answers only to
    // getString.
    m_values.insert_or_assign(std::string(key), std::move(v));
    return ok;
}

// Removing a missing key succeeds, as a DELETE that matches no row still ends in SQLITE_DONE.
// After a failed delete the key is gone from memory but still in the file.
bool SettingsStore::remove(std::string_view key) {
    const bool ok = write(key, nullptr);
    auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
    return ok;
}

int SettingsStore::increment(std::string_view key, bool* durable) {
    const std::optional<int> current = getInt(key);
    int next = current && *current > 0 ? *current : 0;
    if (next < INT_MAX) ++next;
    bool ok = false;
    if (m_db != nullptr && !m_readOnly) {
        // Read and raised in the file, not from this process's copy: another process may
        // have raised it since this one read it.
        std::string error;
        std::optional<int> raised;
        ok = writeTransaction(
            m_db,
            [&] {
                Statement st;
                if (sqlite3_prepare_v2(m_db,
                                       "INSERT INTO prefs(key, ival, sval) VALUES(?1, 1, NULL) ON CONFLICT(key) DO UPDATE"
                                       " SET ival = CASE WHEN typeof(ival) <> 'integer' OR ival < 0 OR ival > 2147483647"
                                       " THEN 1 WHEN ival = 2147483647 THEN ival ELSE ival + 1 END, sval = NULL"
                                       " RETURNING ival",
                                       -1, &st.stmt, nullptr) != SQLITE_OK)
                    return false;
                sqlite3_bind_text(st.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                int rc = 0;
                while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) raised = sqlite3_column_int(st.stmt, 0);
                return rc == SQLITE_DONE && raised.has_value();
            },
            &error);
        if (ok) {
            next = *raised;
        } else {
            writeFailedNow();
            log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": " + error);
        }
    } else {
        Value v = next;
        ok = write(key, &v);  // an in-memory store needs nothing; any other says why it cannot
    }
    m_values.insert_or_assign(std::string(key), next);
    if (durable != nullptr) *durable = ok;
    return next;
}

bool SettingsStore::write(std::string_view key, const Value* value) {
    if (m_readOnly) {
        writeFailedNow();
        log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": the store is read-only");
        return false;
    }
    if (m_db == nullptr) {
        if (m_file.empty()) return true;  // an in-memory store has nothing to make durable
        writeFailedNow();
        log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": no store file is open");
        return false;
    }
    std::string error;
    const bool ok = writeTransaction(
        m_db,
        [&] {
            Statement st;
            const char* sql = value == nullptr ? "DELETE FROM prefs WHERE key = ?1"
                                               : "INSERT OR REPLACE INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3)";
            if (sqlite3_prepare_v2(m_db, sql, -1, &st.stmt, nullptr) != SQLITE_OK) return false;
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
            return sqlite3_step(st.stmt) == SQLITE_DONE;
        },
        &error);
    if (!ok) {
        writeFailedNow();
        log(LogLevel::Error, "settings store: cannot write " + std::string(key) + ": " + error);
    }
    return ok;
}

}  // namespace Mivo::platform
