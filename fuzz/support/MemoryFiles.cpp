/*
 * Implements a SQLite VFS over a map from path strings to byte vectors. SQLite opens a file
 * through xOpen, gets an OpenFile that shares ownership of the map's File, and from then on
 * reaches the bytes through kMethods. Renaming and deleting change the map alone, so a handle that
 * is already open keeps its bytes. No state here is guarded by a lock, so the files and their
 * connections belong to one thread at a time.
 */
#include "fuzz/support/MemoryFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace fuzzsupport {

// The VFS's functions, with access to the files. SQLite allocates szOsFile bytes for
// each open file and hands them to xOpen; the OpenFile is built in them.
struct MemoryVfs {
    // The base member must stay first: SQLite knows this object only as a sqlite3_file pointer,
    // which open() casts back. The mapsShm flag tells whether this handle is counted in the file's
    // shmUsers, so it is added once and taken off once.
    struct OpenFile {
        sqlite3_file base;
        std::shared_ptr<MemoryFiles::File> file;
        bool mapsShm = false;
    };

    static MemoryFiles& files(sqlite3_vfs* vfs) { return *static_cast<MemoryFiles*>(vfs->pAppData); }
    static OpenFile& open(sqlite3_file* f) { return *reinterpret_cast<OpenFile*>(f); }
    static MemoryFiles::File& file(sqlite3_file* f) { return *open(f).file; }
    // The default VFS, looked up by passing null. The constructor registers its own VFS as a
    // non-default one, so calls passed on from here do not come back to this struct.
    static sqlite3_vfs& system() { return *sqlite3_vfs_find(nullptr); }

    // SQLite owns the memory, so the OpenFile is destroyed in place and not freed. Unmapping comes
    // first because it needs the File, and the destructor gives up this handle's share of it. For
    // a deleted or temporary file that is the last share, and the bytes go too.
    static int close(sqlite3_file* f) {
        shmUnmap(f, 0);
        open(f).~OpenFile();
        return SQLITE_OK;
    }

    static int read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        const auto& bytes = file(f).bytes;
        const auto size = static_cast<sqlite3_int64>(bytes.size());
        // With 100 bytes held, a read of 16 at offset 90 finds 10 available: those are copied and
        // the other 6 zeroed. At offset 100 or later nothing is available and the whole buffer is
        // zeroed.
        const sqlite3_int64 available = offset >= size ? 0 : std::min<sqlite3_int64>(amount, size - offset);
        if (available > 0) std::memcpy(out, bytes.data() + offset, static_cast<std::size_t>(available));
        if (available == amount) return SQLITE_OK;
        // What a short read on disk gives: the rest zeroed, and SQLite told.
        std::memset(static_cast<char*>(out) + available, 0, static_cast<std::size_t>(amount - available));
        return SQLITE_IOERR_SHORT_READ;
    }

    static int write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
        auto& bytes = file(f).bytes;
        const auto start = static_cast<std::size_t>(offset);
        const auto* from = static_cast<const unsigned char*>(in);
        const auto count = static_cast<std::size_t>(amount);
        if (start > bytes.size()) bytes.resize(start);  // a hole reads as zeros, as on disk
        // The part that overlaps existing bytes is overwritten, the rest appended. With 100 bytes
        // held, 20 bytes at offset 90 overwrite 10 and append 10, giving 110. At offset 150 the
        // file has just grown to 150, so all 20 are appended.
        const std::size_t over = std::min(count, bytes.size() - start);
        if (over > 0) std::memcpy(bytes.data() + start, from, over);
        bytes.insert(bytes.end(), from + over, from + count);  // appends: the WAL grows so
        return SQLITE_OK;
    }

    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        file(f).bytes.resize(static_cast<std::size_t>(size));
        return SQLITE_OK;
    }

    // A write is complete once it returns, so there is nothing to flush.
    static int sync(sqlite3_file*, int) { return SQLITE_OK; }

    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        *size = static_cast<sqlite3_int64>(file(f).bytes.size());
        // SQLite's unix VFS reports a file of one byte as empty (it may write that byte
        // itself to a new file), so a one-byte store is a fresh store there too.
        if (*size == 1) *size = 0;
        return SQLITE_OK;
    }

    // One connection at a time uses a file, so every lock is granted.
    static int lock(sqlite3_file*, int) { return SQLITE_OK; }
    static int checkReservedLock(sqlite3_file*, int* held) {
        *held = 0;
        return SQLITE_OK;
    }
    // The standard answer to an opcode the VFS does not handle; SQLite then carries on without it.
    static int fileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
    static int sectorSize(sqlite3_file*) { return 4096; }  // SQLite's default on disk
    // Promises nothing about atomic or ordered writes, so SQLite skips no journal step on that
    // account.
    static int deviceCharacteristics(sqlite3_file*) { return 0; }

    // Hands out the WAL index region by region. Each region is a heap block of its own, so the
    // addresses SQLite holds stay valid when the vector of regions grows.
    static int shmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
        auto& o = open(f);
        auto& regions = o.file->shmRegions;
        if (!o.mapsShm) {
            // The first connection to map it finds it empty, as on disk.
            if (o.file->shmUsers == 0) regions.clear();
            ++o.file->shmUsers;
            o.mapsShm = true;
        }
        const auto index = static_cast<std::size_t>(region);
        if (index >= regions.size()) {
            // Without extend SQLite only asks whether the region exists: a null pointer with
            // SQLITE_OK means not yet, and is no error.
            if (extend == 0) {
                *out = nullptr;
                return SQLITE_OK;
            }
            // Fills any gap as well: asked for region 2 when only region 0 exists, it adds 1 and
            // 2, both zeroed.
            while (regions.size() <= index) {
                regions.push_back(std::make_unique<char[]>(static_cast<std::size_t>(regionSize)));
                std::memset(regions.back().get(), 0, static_cast<std::size_t>(regionSize));
            }
        }
        *out = regions[index].get();
        return SQLITE_OK;
    }
    static int shmLock(sqlite3_file*, int, int, int) { return SQLITE_OK; }
    static void shmBarrier(sqlite3_file*) {}
    // A handle that maps nothing returns at once, so close can call this whether or not SQLite has
    // unmapped already. The delete flag is ignored, as the regions go with their last user either
    // way.
    static int shmUnmap(sqlite3_file* f, int) {
        auto& o = open(f);
        if (!o.mapsShm) return SQLITE_OK;
        o.mapsShm = false;
        if (--o.file->shmUsers == 0) o.file->shmRegions.clear();
        return SQLITE_OK;
    }

    // Version 2 includes the shared memory methods that WAL needs but not the memory-mapped reads
    // of version 3, hence the two nulls at the end. The lock function serves as both xLock and
    // xUnlock, since no lock state is kept.
    static constexpr sqlite3_io_methods kMethods = {
        2,           close,         read,
        write,       truncate,      sync,
        fileSize,    lock,          lock,
        checkReservedLock, fileControl, sectorSize,
        deviceCharacteristics, shmMap, shmLock,
        shmBarrier,  shmUnmap,      nullptr,
        nullptr,
    };

    static int xOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        f->pMethods = nullptr;  // SQLite closes only a file that opened
        std::shared_ptr<MemoryFiles::File> file;
        if (name == nullptr) {
            file = std::make_shared<MemoryFiles::File>();  // a temporary file of SQLite's own
        } else {
            auto& all = files(vfs).m_files;
            auto it = all.find(name);
            if (it == all.end()) {
                if ((flags & SQLITE_OPEN_CREATE) == 0) return SQLITE_CANTOPEN;
                it = all.emplace(name, std::make_shared<MemoryFiles::File>()).first;
            }
            file = it->second;
            // The name goes at once, while the handle's shared pointer keeps the bytes until
            // close.
            if ((flags & SQLITE_OPEN_DELETEONCLOSE) != 0) all.erase(it);
        }
        // Built after the last early return: a failed open leaves pMethods null and SQLite does
        // not call close, so nothing would destroy an OpenFile built earlier.
        new (f) OpenFile{{&kMethods}, std::move(file), false};
        if (outFlags != nullptr) *outFlags = flags;
        return SQLITE_OK;
    }

    static int xDelete(sqlite3_vfs* vfs, const char* name, int) {
        // A missing file has its own code, so SQLite can tell it from a delete that failed.
        return files(vfs).m_files.erase(name) > 0 ? SQLITE_OK : SQLITE_IOERR_DELETE_NOENT;
    }

    static int xAccess(sqlite3_vfs* vfs, const char* name, int, int* result) {
        // As on disk, an empty file counts as none (a journal cut to nothing, say).
        const auto& all = files(vfs).m_files;
        const auto it = all.find(name);
        *result = it != all.end() && !it->second->bytes.empty() ? 1 : 0;
        return SQLITE_OK;
    }

    // The path is passed through unchanged, because the map is keyed by the very strings that put
    // and rename store. The terminator needs room as well: with a size of 8, a name of 7
    // characters fits and one of 8 does not.
    static int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
        if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
        std::snprintf(out, static_cast<std::size_t>(size), "%s", name);
        return SQLITE_OK;
    }

    // Library loading, randomness, sleeping and the clock do not touch the files, so they go to
    // the system's VFS.
    static void* dlOpen(sqlite3_vfs*, const char* path) { return system().xDlOpen(&system(), path); }
    static void dlError(sqlite3_vfs*, int size, char* out) { system().xDlError(&system(), size, out); }
    static void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))() {
        return system().xDlSym(&system(), handle, symbol);
    }
    static void dlClose(sqlite3_vfs*, void* handle) { system().xDlClose(&system(), handle); }
    static int randomness(sqlite3_vfs*, int size, char* out) { return system().xRandomness(&system(), size, out); }
    static int sleep(sqlite3_vfs*, int micros) { return system().xSleep(&system(), micros); }
    static int currentTime(sqlite3_vfs*, double* now) { return system().xCurrentTime(&system(), now); }
    static int lastError(sqlite3_vfs*, int, char*) { return 0; }
    static int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
        return system().xCurrentTimeInt64(&system(), now);
    }
};

MemoryFiles::MemoryFiles() {
    // Version 2 of the structure is the one that adds xCurrentTimeInt64.
    m_vfs.iVersion = 2;
    m_vfs.szOsFile = static_cast<int>(sizeof(MemoryVfs::OpenFile));
    m_vfs.mxPathname = 1024;
    m_vfs.zName = kVfsName;
    m_vfs.pAppData = this;
    m_vfs.xOpen = MemoryVfs::xOpen;
    m_vfs.xDelete = MemoryVfs::xDelete;
    m_vfs.xAccess = MemoryVfs::xAccess;
    m_vfs.xFullPathname = MemoryVfs::xFullPathname;
    m_vfs.xDlOpen = MemoryVfs::dlOpen;
    m_vfs.xDlError = MemoryVfs::dlError;
    m_vfs.xDlSym = MemoryVfs::dlSym;
    m_vfs.xDlClose = MemoryVfs::dlClose;
    m_vfs.xRandomness = MemoryVfs::randomness;
    m_vfs.xSleep = MemoryVfs::sleep;
    m_vfs.xCurrentTime = MemoryVfs::currentTime;
    m_vfs.xGetLastError = MemoryVfs::lastError;
    m_vfs.xCurrentTimeInt64 = MemoryVfs::currentTimeInt64;
    // The 0 keeps this VFS from becoming the default, so only connections that name it use it.
    // SQLite keeps the pointer, so m_vfs must not move until it is unregistered. Registering also
    // starts SQLite, so SqliteHeap::install has to run before the first MemoryFiles is built.
    sqlite3_vfs_register(&m_vfs, 0);
}

MemoryFiles::~MemoryFiles() { sqlite3_vfs_unregister(&m_vfs); }

// Puts a new File under the name instead of refilling the old one, so a handle still open on the
// old file does not see its bytes change.
void MemoryFiles::put(const std::filesystem::path& file, std::string_view bytes) {
    auto entry = std::make_shared<File>();
    entry->bytes.assign(bytes.begin(), bytes.end());
    m_files[file.string()] = std::move(entry);
}

std::error_code MemoryFiles::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto it = m_files.find(from.string());
    if (it == m_files.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
    // Keeps the File alive while its old name is erased. A file already under the new name is
    // replaced.
    auto entry = it->second;
    m_files.erase(it);
    m_files[to.string()] = std::move(entry);
    return {};
}

}  // namespace fuzzsupport
