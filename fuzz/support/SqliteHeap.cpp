/*
 * Serves SQLite's small allocations from free lists, one for each size in steps of 16 bytes, and
 * passes larger ones to malloc. heapMalloc reuses a freed block of the size or cuts a new one from
 * the current chunk; heapFree reads the size stored before the block to find its list. install
 * must hand these functions to SQLite before it starts, since a block from another allocator would
 * have no such header.
 */
#include "fuzz/support/SqliteHeap.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace fuzzsupport {
namespace {

// Each block is preceded by its size, so xSize and xFree need no search.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargestSmall = 8192;  // a page of 4 KiB with SQLite's own bytes
constexpr std::size_t kClasses = kLargestSmall / kStep;
constexpr std::size_t kChunk = 1 << 20;

// Lies in the freed block's own bytes, so the lists need no extra memory; even the smallest block,
// 16 bytes, has room for the pointer.
struct FreeBlock {
    FreeBlock* next;
};

// One heap a thread, so no lock: a block freed on another thread joins that thread's
// lists. Chunks are kept for the whole run.
struct HeapState {
    // Indexed by size / kStep. The largest small size gives 8192 / 16 = 512, hence the extra
    // entry.
    FreeBlock* free[kClasses + 1] = {};
    char* chunkNext = nullptr;
    char* chunkEnd = nullptr;
};

HeapState& state() {
    thread_local HeapState s;
    return s;
}

// Sizes 1 to 16 give 16, and 17 gives 32.
std::size_t roundUp(int n) { return (static_cast<std::size_t>(n) + kStep - 1) / kStep * kStep; }

void* heapMalloc(int n) {
    if (n <= 0) return nullptr;
    const std::size_t size = roundUp(n);
    char* block = nullptr;
    if (size > kLargestSmall) {
        block = static_cast<char*>(std::malloc(kHeader + size));
        if (block == nullptr) return nullptr;
    } else {
        auto& s = state();
        FreeBlock*& head = s.free[size / kStep];
        if (head != nullptr) {
            block = reinterpret_cast<char*>(head) - kHeader;
            head = head->next;
        } else {
            // What is left of the old chunk stays unused. A new one has room for any small block,
            // which takes at most 16 + 8192 bytes.
            if (s.chunkNext == nullptr || static_cast<std::size_t>(s.chunkEnd - s.chunkNext) < kHeader + size) {
                auto* chunk = static_cast<char*>(std::malloc(kChunk));
                if (chunk == nullptr) return nullptr;
                s.chunkNext = chunk;
                s.chunkEnd = chunk + kChunk;
            }
            block = s.chunkNext;
            s.chunkNext += kHeader + size;
        }
    }
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

std::size_t blockSize(const void* p) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const char*>(p) - kHeader, sizeof size);
    return size;
}

void heapFree(void* p) {
    if (p == nullptr) return;
    const std::size_t size = blockSize(p);
    if (size > kLargestSmall) {
        std::free(static_cast<char*>(p) - kHeader);
        return;
    }
    auto& s = state();
    auto* block = static_cast<FreeBlock*>(p);
    block->next = s.free[size / kStep];
    s.free[size / kStep] = block;
}

void* heapRealloc(void* p, int n) {
    const std::size_t old = blockSize(p);
    // Growing from 20 to 30 bytes stays in place, as both round to 32.
    if (roundUp(n) == old) return p;
    void* fresh = heapMalloc(n);
    // On failure the old block is left untouched and still belongs to the caller, as with realloc.
    if (fresh == nullptr) return nullptr;
    std::memcpy(fresh, p, std::min(old, roundUp(n)));
    heapFree(p);
    return fresh;
}

int heapSize(void* p) { return static_cast<int>(blockSize(p)); }
int heapRoundup(int n) { return static_cast<int>(roundUp(n)); }
int heapInit(void*) { return SQLITE_OK; }
void heapShutdown(void*) {}

}  // namespace

bool SqliteHeap::install() {
    static const sqlite3_mem_methods methods = {heapMalloc, heapFree,   heapRealloc,  heapSize,
                                                heapRoundup, heapInit, heapShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace fuzzsupport
