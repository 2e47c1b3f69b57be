/*
 * Checks the settings store, a key-value store in an SQLite file that has to survive kills,
 * damage, full disks and read-only folders. The tests put a file into some state, open it with
 * SettingsStore::open and look at the values served, the state flags and the error lines. A value
 * that cannot be written is still served for the rest of the run, and the write returns false.
 * Many tests then open the file again, because only a second store shows what really reached the
 * disk. Killed processes are played by forked children.
 */
#include <mivo/platform/core/SettingsStore.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include <mivo/platform/core/Services.h>
#include "tests/support/TempDir.h"

namespace {

using Mivo::platform::SettingsStore;

// Gives each test a folder of its own and a captured log. The store reports its troubles through
// the wired log sink, so the sink has to be in place before a store is opened.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_log = std::make_shared<Mivo::platform::CaptureLogSink>();
        Mivo::platform::Services s;
        s.log = m_log;
        Mivo::platform::wire(std::move(s));
    }
    // Unwires the sink, so later tests do not log into this one's.
    void TearDown() override { Mivo::platform::wire(Mivo::platform::Services{}); }

    std::filesystem::path file() const { return m_dir / "settings.db"; }
    // Looks for a fragment because the full lines also hold paths or SQLite's own words. Lines of
    // other levels do not count.
    bool errorLogged(const std::string& fragment) const {
        for (const auto& e : m_log->entries())
            if (e.level == Mivo::platform::LogLevel::Error && e.line.find(fragment) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir m_dir;
    std::shared_ptr<Mivo::platform::CaptureLogSink> m_log;
};

// A key holds one value of one kind: writing the other kind replaces it, and reading with the
// wrong kind gives nothing instead of a converted value.
TEST_F(SettingsStoreTest, IntsAndStringsShareOneNameSpace) {
    auto store = SettingsStore::open(file());
    EXPECT_FALSE(store->getInt("Level"));
    EXPECT_FALSE(store->getString("gbconfig"));

    store->setInt("Level", 3);
    EXPECT_EQ(store->getInt("Level"), 3);
    EXPECT_FALSE(store->getString("Level")) << "an int is not read as a string";

    store->setString("Level", "three");  // same key, other kind: replaces
    EXPECT_FALSE(store->getInt("Level"));
    EXPECT_EQ(store->getString("Level"), "three");

    store->setString("empty", "");
    EXPECT_EQ(store->getString("empty"), std::string()) << "empty is stored, not absent";
    EXPECT_TRUE(store->remove("empty"));
    EXPECT_FALSE(store->has("empty"));
    // Removing a key that is not there counts as success: what was asked for already holds.
    EXPECT_TRUE(store->remove("never-there"));
}

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    const std::string chinese = "口渴的小树 \"quoted\" '|,' \n second line";
    {
        // The inner scope closes the store, so the second one reads the file and not values still
        // in memory.
        auto store = SettingsStore::open(file());
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(store->setInt("Level", 11));
        EXPECT_TRUE(store->setInt("negative", -7));
        EXPECT_TRUE(store->setInt("max", 2147483647));
        EXPECT_TRUE(store->setString("text", chinese));
        EXPECT_TRUE(store->setString("gone", "x"));
        EXPECT_TRUE(store->remove("gone"));
    }
    auto again = SettingsStore::open(file());
    EXPECT_EQ(again->getInt("Level"), 11);
    EXPECT_EQ(again->getInt("negative"), -7);
    EXPECT_EQ(again->getInt("max"), 2147483647);
    EXPECT_EQ(again->getString("text"), chinese);
    EXPECT_FALSE(again->has("gone"));
    // Level, negative, max and text are left; gone was removed.
    EXPECT_EQ(again->size(), 4u);
    // A normal open, write and reopen logs nothing at any level.
    EXPECT_TRUE(m_log->entries().empty());
}

// A value written just before the process is killed is there after a restart.
TEST_F(SettingsStoreTest, WriteIsDurableWhenTheProcessIsKilled) {
    // The child sends one byte through this pipe once both writes have returned, so the kill
    // cannot come before them.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        auto store = SettingsStore::open(file());
        store->setInt("Level", 7);
        store->setString("gbconfig", "{\"channel\":\"gp\"}");
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();  // wait for the kill, with the store still open
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of blocking for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting also makes sure the child is gone, and its file locks with it, before the store is
    // opened again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = SettingsStore::open(file());
    EXPECT_EQ(store->getInt("Level"), 7);
    EXPECT_EQ(store->getString("gbconfig"), "{\"channel\":\"gp\"}");
}

TEST_F(SettingsStoreTest, DamagedFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string content;
    };
    // An SQLite file begins with these 15 characters and a NUL. The third case adds 80 bytes to
    // those 16, and its 96 bytes fall short of the 100-byte header.
    std::string header = "SQLite format 3";
    header.push_back('\0');
    const std::vector<Case> cases = {
        {"garbage", "this is not a database at all, just text\n"},
        {"binary noise", std::string(4096, '\x5a')},
        {"truncated header", header + std::string(80, '\xff')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto path = dir / "settings.db";
        std::ofstream(path, std::ios::binary) << c.content;
        // Cleared for each case, so that an error line of an earlier file cannot satisfy this one.
        m_log->clear();

        auto store = SettingsStore::open(path);
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->size(), 0u);
        EXPECT_TRUE(errorLogged("is damaged"));
        EXPECT_TRUE(store->setInt("Level", 2));

        int asideCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            // The name must begin with this prefix; what follows it is not checked.
            if (entry.path().filename().string().find("settings.db.damaged-") == 0) {
                ++asideCount;
                std::ifstream in(entry.path(), std::ios::binary);
                std::string kept((std::istreambuf_iterator<char>(in)), {});
                if (entry.path().extension() != ".db-wal") {
                    EXPECT_EQ(kept, c.content) << "the damaged file is kept as it was";
                }
            }
        }
        // One damaged file leaves one file aside, with no companions.
        EXPECT_EQ(asideCount, 1);
        // Read through a second store, so the value comes from the fresh file at the old path.
        EXPECT_EQ(SettingsStore::open(path)->getInt("Level"), 2);
    }
}

// The file is a sound SQLite database, but its prefs table has other columns than the key, ival
// and sval the store uses. It has to be reset just like a broken one.
TEST_F(SettingsStoreTest, AStoreOfAnotherShapeCountsAsDamaged) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, other BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto store = SettingsStore::open(file());
    EXPECT_TRUE(errorLogged("is damaged"));
    EXPECT_TRUE(store->setString("k", "v"));
    EXPECT_EQ(SettingsStore::open(file())->getString("k"), "v");
}

TEST_F(SettingsStoreTest, AFileThatOnlyANewerFormatMayWriteCountsAsDamaged) {
    // The temporary store is closed at the end of this statement, so the header is patched in a
    // file nobody has open.
    SettingsStore::open(file())->setInt("Level", 5);
    {
        // Byte 18 of the header: the format version needed to write the file.
        std::fstream f(file(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(18);
        // SQLite knows 1 and 2 here. With 3 it would still read the file but refuse to write it,
        // so keeping it would leave a store that cannot save.
        f.put('\x03');
    }
    auto store = SettingsStore::open(file());
    EXPECT_TRUE(errorLogged("is damaged"));
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->setInt("Level", 6));
    EXPECT_EQ(SettingsStore::open(file())->getInt("Level"), 6);
}

// A few odd rows are no reason for a reset: the good rows are served and the others are treated as
// absent.
TEST_F(SettingsStoreTest, RowsOfUnknownKindAreSkipped) {
    {
        auto store = SettingsStore::open(file());
        store->setInt("good", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // Other SQL can put in what the store would not: a number beyond 32 bits, a blob in the text
    // column, and a row with neither value.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('huge', 99999999999, NULL);"
                           "INSERT INTO prefs VALUES('blob', NULL, x'00ff');"
                           "INSERT INTO prefs VALUES('nothing', NULL, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto store = SettingsStore::open(file());
    EXPECT_EQ(store->getInt("good"), 1);
    EXPECT_FALSE(store->has("huge"));
    EXPECT_FALSE(store->has("blob"));
    EXPECT_FALSE(store->has("nothing"));
    EXPECT_FALSE(errorLogged("damaged"));
}

TEST_F(SettingsStoreTest, AnUnusableFolderLeavesAWorkingStoreInMemory) {
    const auto blocked = m_dir / "not-a-folder";
    std::ofstream(blocked) << "a file where the data folder should be";
    // The parent of this path is a regular file, so neither the folder nor the database can be
    // made.
    auto store = SettingsStore::open(blocked / "settings.db");
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(errorLogged("cannot be opened"));
    EXPECT_FALSE(store->setInt("Level", 4)) << "the write is not durable and says so";
    EXPECT_EQ(store->getInt("Level"), 4) << "but the process keeps the value";
}

// What the store does on a bad disk, and what it keeps for the game to tell the player.
TEST_F(SettingsStoreTest, BadDisksAndWhatThePlayerIsToldOf) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<SettingsStore>()> open;  // after "Level" 7 was stored
        std::optional<int> level;                               // what the store serves
        bool writes;                                            // a later write is made durable
        bool reset;
        const char* line;  // an error line it writes
    };
    // The open functions are stored and not run here, because each needs the file that the loop
    // below makes first. The last one uses that settings.db file as if it were a folder.
    const std::vector<Case> cases = {
        {"a sound store", [this] { return SettingsStore::open(file()); }, 7, true, false, nullptr},
        {"a full disk", [this] { return SettingsStore::open(file()); }, 7, false, false,
         "settings store: cannot write Level: "},
        {"a store that cannot be written", [this] { return SettingsStore::openReadOnly(file()); }, 7, false, false,
         "settings store: cannot write Level: the store is read-only"},
        {"a damaged store",
         [this] {
             std::ofstream(file(), std::ios::binary | std::ios::trunc) << "SQLite format 3" << std::string(200, '\x7f');
             return SettingsStore::open(file());
         },
         std::nullopt, true, true, "is damaged"},
        {"no folder for the store", [this] { return SettingsStore::open(m_dir / "settings.db" / "x.db"); },
         std::nullopt, false, false, "settings store: cannot write Level: no store file is open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty folder, so files set aside or left by an earlier case cannot affect
        // this one.
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        ASSERT_TRUE(SettingsStore::open(file())->setInt("Level", 7));
        m_log->clear();
        auto store = c.open();
        EXPECT_EQ(store->getInt("Level"), c.level);
        // The disk fills up: no file may grow past its size now.
        const bool fullDisk = std::string(c.what) == "a full disk";
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        if (fullDisk) {
            ::signal(SIGXFSZ, SIG_IGN);
            // Writes over the limit raise SIGXFSZ, which would end the process; ignored, they fail
            // with an error as on a full disk. Only the soft limit is lowered, since an ordinary
            // process could not raise the hard one again.
            rlimit tight = before;
            tight.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &tight);
            // 64 KiB is far more than the small file has room for, so the write has to grow
            // something.
            EXPECT_FALSE(store->setString("blob", std::string(64 * 1024, 'b')));
        }
        const bool durable = store->setInt("Level", 8);
        if (fullDisk) {
            ::setrlimit(RLIMIT_FSIZE, &before);
            ::signal(SIGXFSZ, SIG_DFL);
        }
        EXPECT_EQ(durable, c.writes);
        EXPECT_EQ(store->getInt("Level"), 8) << "the value stays in use for the run";
        // writeFailed follows the refused write in all five cases, whatever the reason for it was.
        EXPECT_EQ(store->writeFailed(), !c.writes);
        EXPECT_EQ(store->wasReset(), c.reset);
        if (c.line) {
            EXPECT_TRUE(errorLogged(c.line)) << c.line;
        }
        const bool readOnly = std::string(c.what) == "a store that cannot be written";
        EXPECT_EQ(store->readOnly(), readOnly);
        // Closed before the reopen below, which then reads what the file alone holds.
        store.reset();
        if (c.writes) {
            EXPECT_EQ(SettingsStore::open(file())->getInt("Level"), 8);
        }
    }
}

// A data folder that cannot be written is opened read-only: the stored level is still
// the player's. (Root writes everywhere, so this one needs an ordinary user.)
TEST_F(SettingsStoreTest, AReadOnlyDataFolderServesTheStoredValues) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to a read-only folder";
    ASSERT_TRUE(SettingsStore::open(file())->setInt("Level", 7));
    // Read and execute let the process list and enter the folder, but no file can be created,
    // renamed or deleted in it.
    std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto store = SettingsStore::open(file());
    EXPECT_EQ(store->getInt("Level"), 7);
    EXPECT_TRUE(store->readOnly());
    EXPECT_FALSE(store->setInt("Level", 8));
    EXPECT_TRUE(errorLogged("opened read-only"));
    // Write permission is given back so that the folder can be removed. Since the change above
    // only EXPECT is used: a fatal assertion would return before this line.
    std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_all);
}

// A read-only data folder after a kill: the store's WAL and its index lie there, and no
// file can be made beside them. What was confirmed before the kill is served.
// (scripts/test runs this as an unprivileged user.)
TEST_F(SettingsStoreTest, AReadOnlyDataFolderReadsTheWalAKillLeft) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to a read-only folder";
    ASSERT_TRUE(SettingsStore::open(file())->setInt("Level", 7));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // release() gives up ownership, so no destructor closes the store and the write stays in
        // the WAL. If the write is refused the child exits with 4, the pipe closes and the
        // parent's read fails the test.
        if (!SettingsStore::open(file()).release()->setInt("Level", 8)) _exit(4);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the WAL were gone, the value 8 would already be in the main file and the test would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(file().string() + "-wal"));

    std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto store = SettingsStore::open(file());
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->getInt("Level"), 8) << "confirmed before the kill";
    // The refused write must not be needed for reading: the folder is still closed to new files
    // here.
    EXPECT_FALSE(store->setInt("Level", 9));
    std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_all);
}

// The disk as the store asks it, written down; it can say the file cannot be written.
class RecordingFiles final : public Mivo::platform::SettingsFiles {
public:
    // Set to false it makes writable() refuse without touching real permissions, which also works
    // for root.
    bool canWrite = true;
    // Mutable because exists() and writable() are const but still have to note that they were
    // asked.
    mutable std::vector<std::string> asked;

    // To SQLite a null VFS name means its default one, so only the questions in this class are
    // recorded, not the database's own reads and writes.
    const char* vfs() const override { return nullptr; }
    bool exists(const std::filesystem::path& file) const override {
        asked.push_back("exists " + file.filename().string());
        return Mivo::platform::SettingsFiles::disk().exists(file);
    }
    bool writable(const std::filesystem::path& file) const override {
        asked.push_back("writable " + file.filename().string());
        return canWrite && Mivo::platform::SettingsFiles::disk().writable(file);
    }
    void createFolders(const std::filesystem::path& folder) override {
        asked.push_back("createFolders");
        Mivo::platform::SettingsFiles::disk().createFolders(folder);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        // The target is cut to the 20 characters of "settings.db.damaged-", because the rest of
        // the name differs from run to run and could not be compared.
        asked.push_back("rename " + from.filename().string() + " to " +
                        to.filename().string().substr(0, std::string("settings.db.damaged-").size()));
        return Mivo::platform::SettingsFiles::disk().rename(from, to);
    }
};

// Everything the store asks of the file system goes through the files it was given:
// moving a damaged file aside, and finding a store it cannot write (root included).
TEST_F(SettingsStoreTest, TheFileSystemIsAskedThroughTheFilesGiven) {
    RecordingFiles files;
    {
        // 4096 bytes of x are not a database, which forces the rename that is looked for below.
        std::ofstream(file(), std::ios::binary) << std::string(4096, 'x');
        auto store = SettingsStore::open(file(), files);
        EXPECT_TRUE(store->wasReset());
        EXPECT_TRUE(store->setInt("Level", 7));
    }
    EXPECT_NE(std::find(files.asked.begin(), files.asked.end(), "rename settings.db to settings.db.damaged-"),
              files.asked.end());

    files.canWrite = false;
    auto store = SettingsStore::open(file(), files);
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->getInt("Level"), 7);
    EXPECT_FALSE(store->setInt("Level", 8));
    EXPECT_TRUE(errorLogged("opened read-only"));
    // Found unwritable through the files given, and read with its WAL, looked for there too.
    ASSERT_GE(files.asked.size(), 2u);
    // The list still holds the first store's questions, so its end is checked: first whether the
    // store can be written, then whether a WAL lies beside it. The refused setInt in between has
    // asked nothing more.
    EXPECT_EQ(files.asked[files.asked.size() - 2], "writable settings.db");
    EXPECT_EQ(files.asked.back(), "exists settings.db-wal");
}

}  // namespace

namespace {

using Mivo::platform::SettingsFiles;

// Runs SQL on a store file as another program would, past the store.
void runSql(const std::filesystem::path& file, const std::string& sql) {
    // A failed assertion returns from this helper but not from the test, so the loops that call it
    // check HasFatalFailure afterwards.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message belongs to SQLite and is freed on the next line, so it is copied for the
    // assertion. That comes last, after the database is closed, and a failure leaves nothing open.
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// A file that is missing gives an empty string, which one test uses for a WAL that does not exist.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// `work` runs in a child process that is killed once it has run; a store it leaves open
// (released, never closed) has what it wrote in its WAL, and only there.
void killedAfter(const std::function<void()>& work) {
    // The pipe orders the two processes: the parent kills only after the byte that follows work().
    // A child that exits inside work() closes the pipe without sending it, so the read returns 0
    // and the assertion fails.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        work();
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        // The child must not return, or it would go on running the parent's remaining tests. It
        // waits here with whatever work() left open.
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Reaps the child; after this its locks are gone and the files can be copied or opened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
}

// A store of 42 rows over several pages: "Level" 7 first, then 41 longer strings.
void writeFortyTwoRows(const std::filesystem::path& file) {
    // Level goes in first and so lands in the first leaf page, away from the last one that a case
    // below destroys. The store closes on return, which moves its WAL into the main file.
    auto store = SettingsStore::open(file);
    ASSERT_TRUE(store->setInt("Level", 7));
    // 41 strings of 300 bytes are 12,300 bytes, more than three pages of 4096. The letter changes
    // with the row: row1 is all b, row25 all z, row26 all a.
    for (int i = 1; i < 42; ++i) ASSERT_TRUE(store->setString("row" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26))));
}

// Damaged stores, and stores of another shape, as a table: each is moved aside with the
// same notice for the player, and the rows that still read are carried into the fresh
// store, which works and says nothing more on the next start.
TEST_F(SettingsStoreTest, ADamagedStoreKeepsWhatStillReads) {
    // The number of kept rows is a range because how many a lost page takes with it depends on how
    // SQLite filled the pages. Where the damage is exact, both ends are the same.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        bool reset;
        std::optional<int> level;  // what is served
        std::size_t keptAtLeast;   // rows carried over
        std::size_t keptAtMost;
    };
    const std::vector<Case> cases = {
        {"one zeroed leaf page",
         [](const std::filesystem::path& f) {
             writeFortyTwoRows(f);
             // Page numbers of the leaves that hold the rows of prefs, found through SQLite's
             // dbstat table.
             std::vector<int> leaves;
             {
                 sqlite3* db = nullptr;
                 ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
                 sqlite3_stmt* st = nullptr;
                 ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf'",
                                              -1, &st, nullptr),
                           SQLITE_OK);
                 while (sqlite3_step(st) == SQLITE_ROW) leaves.push_back(sqlite3_column_int(st, 0));
                 sqlite3_finalize(st);
                 sqlite3_close(db);
             }
             // With fewer leaves the zeroed page could hold Level or most of the rows, and the
             // expected numbers would not fit.
             ASSERT_GE(leaves.size(), 3u) << "the rows span pages";
             std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
             // SQLite counts pages from 1, so page 5 starts at byte 4 * 4096 = 16384. Zeroing the
             // last leaf listed loses at least one row, hence at most 41 of 42 kept.
             out.seekp(static_cast<std::streamoff>(leaves.back() - 1) * 4096);
             out << std::string(4096, '\0');
         },
         true, 7, 20, 41},
        {"no table prefs",
         [](const std::filesystem::path& f) { runSql(f, "CREATE TABLE settings(k TEXT, v TEXT); INSERT INTO settings VALUES('Level','7')"); },
         true, std::nullopt, 0, 0},
        {"prefs without a unique key",
         [](const std::filesystem::path& f) {
             // The columns are right but nothing keeps a key from appearing twice. The file is set
             // aside and its one row carried over.
             runSql(f, "CREATE TABLE prefs(key TEXT, ival INTEGER, sval TEXT); INSERT INTO prefs VALUES('Level', 7, NULL)");
         },
         true, 7, 1, 1},
        {"a trigger",
         [](const std::filesystem::path& f) {
             writeFortyTwoRows(f);
             // The rows all read, yet the trigger would empty the table on the next insert. They
             // have to move to a fresh file without it, and all 42 do.
             runSql(f, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
         },
         true, 7, 42, 42},
        {"Level kept as text",
         [](const std::filesystem::path& f) {
             // The column type is TEXT, so the 7 lies in the file as text. It is still carried
             // over and served as the int 7.
             runSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival TEXT, sval TEXT);"
                       "INSERT INTO prefs VALUES('Level', '7', NULL)");
         },
         true, 7, 1, 1},
        {"a schema that SQLite reads as out of memory",
         [](const std::filesystem::path& f) {
             // A store the WAL fuzz run found: a 4-byte length, then the store file.
             const std::string input = readFile(std::filesystem::path(WATERTREE_SOURCE_DIR) / "fuzz" / "corpus" /
                                                "settings_wal" / "crash-schema-reads-as-out-of-memory");
             ASSERT_GT(input.size(), 4u);
             std::size_t size = 0;
             // Reads the length with the highest byte first: 00 00 20 00 gives 8192. The cast to
             // unsigned char keeps bytes from 0x80 up from turning negative and spoiling the sum.
             for (int i = 0; i < 4; ++i) size = (size << 8) | static_cast<unsigned char>(input[static_cast<std::size_t>(i)]);
             std::ofstream(f, std::ios::binary) << input.substr(4, size);
         },
         true, std::nullopt, 0, 0},
        {"an empty file: a store not made yet", [](const std::filesystem::path& f) { std::ofstream(f).flush(); }, false,
         std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const auto path = dir / "settings.db";
        c.make(path);
        // An assertion that fails inside make() or its helpers only returns from there; without
        // this check the test would go on with a half-made file.
        if (HasFatalFailure()) return;
        m_log->clear();
        {
            auto store = SettingsStore::open(path);
            EXPECT_TRUE(store->persistent());
            EXPECT_EQ(store->wasReset(), c.reset);
            EXPECT_EQ(errorLogged("is damaged"), c.reset);
            EXPECT_EQ(store->getInt("Level"), c.level);
            EXPECT_GE(store->keptAfterReset().size(), c.keptAtLeast);
            EXPECT_LE(store->keptAfterReset().size(), c.keptAtMost);
            // Compared before the test writes anything, so the fresh store holds the kept rows and
            // no others.
            EXPECT_EQ(store->size(), store->keptAfterReset().size());
            // With nothing kept the line must be absent, not merely say zero.
            EXPECT_EQ(errorLogged("kept what still read in the damaged file: "), c.keptAtLeast > 0);
            EXPECT_TRUE(store->setInt("sound_muted", 1));
        }
        // A second open shows that the reset was finished on disk: no new damage is reported, and
        // both the kept value and the new one are there.
        auto again = SettingsStore::open(path);
        EXPECT_FALSE(again->wasReset());
        EXPECT_EQ(again->getInt("Level"), c.level) << "the kept rows were written to the fresh store";
        EXPECT_EQ(again->getInt("sound_muted"), 1);
    }
}

// SQLite replays whatever WAL lies beside a database. The store's own WAL is replayed,
// also one that a store made before stores had an id left; a WAL of another store is
// moved aside, and the store's own rows are served.
TEST_F(SettingsStoreTest, OnlyTheStoresOwnWalIsReplayed) {
    // foreign says whether the WAL should be recognized as another store's, named in an error line
    // and moved aside.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&, const std::filesystem::path&)> make;  // the store, a scratch folder
        std::optional<int> level;
        std::size_t rows;
        bool foreign;
    };
    const std::vector<Case> cases = {
        {"its own WAL",
         [](const std::filesystem::path& f, const std::filesystem::path&) {
             writeFortyTwoRows(f);
             // The store is released and not closed, so 8 stands in the WAL while the main file
             // still says 7. Serving 8 proves the replay.
             killedAfter([&] { SettingsStore::open(f).release()->setInt("Level", 8) ? void() : _exit(4); });
         },
         8, 42, false},
        {"a WAL of another store",
         [](const std::filesystem::path& f, const std::filesystem::path& scratch) {
             writeFortyTwoRows(f);
             const auto other = scratch / "settings.db";
             killedAfter([&] {
                 if (!SettingsStore::open(other).release()->setInt("Level", 1)) _exit(4);
             });
             // The first store was closed in good order and has no WAL of its own. The copy
             // carries the other store's Level 1, which would take the place of 7 if it were
             // replayed.
             std::filesystem::copy_file(other.string() + "-wal", f.string() + "-wal");
         },
         7, 42, true},
        {"the WAL of a store made before ids",
         [](const std::filesystem::path& f, const std::filesystem::path&) {
             // Made with plain SQL, so the table has the right columns but the file has no id of a
             // store.
             runSql(f, "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL,"
                       " ival INTEGER, sval TEXT); INSERT INTO prefs VALUES('Level', 7, NULL)");
             killedAfter([&] {
                 sqlite3* db = nullptr;
                 sqlite3_open(f.c_str(), &db);
                 // The connection is never closed, so the 9 is only in the WAL when the child is
                 // killed. That WAL has to be taken as the store's own.
                 if (sqlite3_exec(db, "PRAGMA synchronous=FULL; UPDATE prefs SET ival = 9 WHERE key = 'Level'", nullptr,
                                  nullptr, nullptr) != SQLITE_OK)
                     _exit(4);
             });
         },
         9, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        testsupport::TempDir scratch;
        const auto path = dir / "settings.db";
        c.make(path, scratch.path());
        if (HasFatalFailure()) return;
        // Without a WAL beside the store the case would pass while testing nothing.
        ASSERT_TRUE(std::filesystem::exists(path.string() + "-wal"));
        m_log->clear();
        auto store = SettingsStore::open(path);
        EXPECT_EQ(store->getInt("Level"), c.level);
        EXPECT_EQ(store->size(), c.rows);
        EXPECT_FALSE(store->wasReset());
        EXPECT_EQ(errorLogged("belongs to another database"), c.foreign);
        bool aside = false;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            aside = aside || e.path().filename().string().rfind("settings.db-wal.foreign-", 0) == 0;
        EXPECT_EQ(aside, c.foreign) << "the other WAL is kept, beside";
        // The store must also be able to write after the WAL was replayed or moved away, and the
        // reopen below shows that the write lasts.
        EXPECT_TRUE(store->setInt("Level", 10));
        store.reset();
        EXPECT_EQ(SettingsStore::open(path)->getInt("Level"), 10);
    }
}

// WAL files that SQLite would not replay (garbage, a header whose checksum fails, frames
// cut short) are no matter: the store opens on its own rows, whatever they claim.
TEST_F(SettingsStoreTest, AWalThatDoesNotReadIsNoMatter) {
    // The fields of a WAL header are 32-bit numbers with the highest byte first, whatever the
    // machine's own order is.
    const auto bigEndian = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string foreignWal;
    {
        testsupport::TempDir other;
        killedAfter([&] { SettingsStore::open(other / "settings.db").release()->setInt("Level", 1) ? void() : _exit(4); });
        // Read into memory before the folder goes away at the end of this scope.
        foreignWal = readFile(other / "settings.db-wal");
    }
    // A WAL header of 32 bytes, a frame header of 24 and a page of 4096: the file must hold more
    // than one whole frame, so that the cuts below really remove something.
    ASSERT_GT(foreignWal.size(), 32u + 24u + 4096u);
    std::string garbage(10000, '\0');
    // A fixed seed gives the same garbage in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : garbage) c = static_cast<char>(random());
    // The made-up header has 12 bytes of magic, version and page size, and 20 of filler where the
    // salts and checksums belong, 32 in all. The 70,000 bytes after it exceed one frame of 24 +
    // 65536, so the checksum and not the length rules it out. The short frame has 1000 of its 4096
    // page bytes.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", garbage},
        {"a header only", foreignWal.substr(0, 32)},
        {"a header of a 64 KiB page whose checksum fails",
         bigEndian(0x377f0682) + bigEndian(3007000) + bigEndian(65536) + std::string(20, '\x11') + std::string(70000, 'p')},
        {"a frame cut short", foreignWal.substr(0, 32 + 24 + 1000)},
        {"an empty file", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        testsupport::TempDir dir;
        const auto path = dir / "settings.db";
        writeFortyTwoRows(path);
        // Closing the store removed its own WAL, so these bytes are the only ones under that name.
        std::ofstream(path.string() + "-wal", std::ios::binary) << bytes;
        m_log->clear();
        auto store = SettingsStore::open(path);
        EXPECT_TRUE(store->persistent());
        EXPECT_FALSE(store->wasReset());
        EXPECT_EQ(store->getInt("Level"), 7);
        EXPECT_EQ(store->size(), 42u);
        // Two of the cases are cut from another store's WAL, but with no whole frame they could
        // not change a row, so they are not reported as foreign.
        EXPECT_FALSE(errorLogged("belongs to another database"));
        EXPECT_TRUE(store->setInt("Level", 8));
    }
}

// A store that cannot be written is read together with its WAL: what was confirmed before
// a kill is what is served. A first run killed before its store had a table is nothing
// lost. (The files say the store cannot be written, so this runs as root too.)
TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenIsReadWithItsWal) {
    // neverMade tells a store file without any table yet from one that was lost: nothing is
    // served, but nothing was there to lose either.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::optional<int> level;
        bool neverMade;
    };
    const std::vector<Case> cases = {
        {"a write confirmed before a kill",
         [](const std::filesystem::path& f) {
             ASSERT_TRUE(SettingsStore::open(f)->setInt("Level", 7));
             killedAfter([&] { SettingsStore::open(f).release()->setInt("Level", 8) ? void() : _exit(4); });
         },
         8, false},
        {"a first run killed after its first write",
         [](const std::filesystem::path& f) {
             // The very first run is killed with its store open, so the main file alone need not
             // hold the value yet; the WAL has it.
             killedAfter([&] { SettingsStore::open(f).release()->setInt("Level", 2) ? void() : _exit(4); });
         },
         2, false},
        {"a first run killed before its store was made", [](const std::filesystem::path& f) { std::ofstream(f).flush(); },
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const auto path = dir / "settings.db";
        c.make(path);
        if (HasFatalFailure()) return;
        // Taken before the store is opened, to show afterwards that reading changed nothing. It is
        // empty where no WAL exists.
        const std::string walBefore = readFile(path.string() + "-wal");
        RecordingFiles files;
        // Set before the open, which is when the store decides whether it can write.
        files.canWrite = false;
        m_log->clear();
        auto store = SettingsStore::open(path, files);
        EXPECT_TRUE(store->readOnly());
        EXPECT_EQ(store->getInt("Level"), c.level);
        // Only the empty file counts as never made; the killed first run had already written a
        // value.
        EXPECT_EQ(store->neverMade(), c.neverMade);
        EXPECT_FALSE(store->wasReset());
        EXPECT_FALSE(errorLogged("cannot be opened")) << "it is read, not lost";
        EXPECT_FALSE(store->setInt("Level", 9));
        EXPECT_EQ(readFile(path.string() + "-wal"), walBefore) << "nothing is written beside the store";
    }
}

// Without a temporary folder for the private copy, a store that cannot be written is
// still read, in place as it stands (its WAL cannot be read there), with a warning.
TEST_F(SettingsStoreTest, WithoutATemporaryFolderAStoreThatCannotBeWrittenIsReadInPlace) {
    ASSERT_TRUE(SettingsStore::open(file())->setInt("Level", 7));
    const char* before = std::getenv("TMPDIR");
    // Copied at once, since setenv may make the pointer from getenv invalid.
    const std::string kept = before != nullptr ? before : "";
    ::setenv("TMPDIR", file().c_str(), 1);  // a file, not a folder
    RecordingFiles files;
    files.canWrite = false;
    auto store = SettingsStore::open(file(), files);
    // Restored before the checks. A variable that was not set is removed again, because an empty
    // TMPDIR is not the same as none.
    if (before != nullptr) {
        ::setenv("TMPDIR", kept.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    EXPECT_TRUE(store->readOnly());
    // The seeding store was closed in good order, so 7 is in the main file and can be read without
    // a WAL.
    EXPECT_EQ(store->getInt("Level"), 7);
    bool warned = false;
    for (const auto& e : m_log->entries())
        warned = warned || e.line.find("no private folder for a copy; read in place without its WAL") != std::string::npos;
    EXPECT_TRUE(warned);
}

// A write that a full disk refuses leaves a mark the next start reads once, so the player
// hears that the last progress was not kept; an empty file, which a full disk still takes.
TEST_F(SettingsStoreTest, TheNextStartKnowsTheLastRunLostAWrite) {
    ASSERT_TRUE(SettingsStore::open(file())->setInt("Level", 5));
    {
        auto store = SettingsStore::open(file());
        // The seeding run lost nothing, so there is no mark yet.
        EXPECT_FALSE(store->lastRunUnsaved());
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = before;
        // Under a soft limit of 0 no data can be written to a file, but an empty one can still be
        // created, and that is all the mark needs.
        tight.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        // Kept in a variable, so that the limit and the signal are restored before the result is
        // checked.
        const bool durable = store->setInt("Level", 6);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_DFL);
        EXPECT_FALSE(durable);
    }
    // file_size throws if the mark is missing, so this checks both that it exists and that it is
    // empty.
    EXPECT_EQ(std::filesystem::file_size(file().string() + ".unsaved"), 0u);
    {
        auto store = SettingsStore::open(file());
        EXPECT_TRUE(store->lastRunUnsaved());
        // 5 is the last value that was made durable; the 6 was served by the earlier store only
        // and is gone with it.
        EXPECT_EQ(store->getInt("Level"), 5);
        EXPECT_TRUE(errorLogged("a write of the last run was not made durable"));
    }
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".unsaved")) << "read once";
    // The start before this one took the mark away and wrote nothing that failed, so the warning
    // does not come back.
    EXPECT_FALSE(SettingsStore::open(file())->lastRunUnsaved());
}

// The count raised in the file: what another process raised meanwhile is counted, and
// the largest int is where it stops.
TEST_F(SettingsStoreTest, IncrementCountsInTheFile) {
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> before;
        int expected;
    };
    // What is not a usable count starts again at 1: nothing stored, a negative number or a string.
    // From 41 comes 42, and 2147483647 stays where it is, since one more would overflow an int.
    const std::vector<Case> cases = {
        {"absent", [](SettingsStore&) {}, 1},
        {"negative", [](SettingsStore& s) { s.setInt("appruncount", -7); }, 1},
        {"a string", [](SettingsStore& s) { s.setString("appruncount", "x"); }, 1},
        {"41", [](SettingsStore& s) { s.setInt("appruncount", 41); }, 42},
        {"the largest int", [](SettingsStore& s) { s.setInt("appruncount", 2147483647); }, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file());
        auto store = SettingsStore::open(file());
        c.before(*store);
        // Starts false so that the true below must have been set by increment.
        bool durable = false;
        EXPECT_EQ(store->increment("appruncount", &durable), c.expected);
        EXPECT_TRUE(durable);
        EXPECT_EQ(store->getInt("appruncount"), c.expected);
        // Closed first, so that the next line reads the count from the file.
        store.reset();
        EXPECT_EQ(SettingsStore::open(file())->getInt("appruncount"), c.expected);
        // The store in memory gets the same preparation and must count alike; here the optional
        // durable result is left out.
        auto memory = SettingsStore::inMemory();
        c.before(*memory);
        EXPECT_EQ(memory->increment("appruncount"), c.expected) << "in memory alike";
    }

    std::filesystem::remove(file());
    auto first = SettingsStore::open(file());
    auto second = SettingsStore::open(file());  // another process on the same folder
    EXPECT_EQ(first->increment("appruncount"), 1);
    // Both stores were opened while the count was absent. The second would answer 1 if it counted
    // from what it saw then; 2 shows that it reads the file again when it raises the count.
    EXPECT_EQ(second->increment("appruncount"), 2);
    EXPECT_EQ(SettingsStore::open(file())->getInt("appruncount"), 2);
}

}  // namespace
