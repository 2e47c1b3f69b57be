#pragma once

namespace fuzzsupport {

// A heap of SQLite's own for a fuzz run: small blocks from free lists by size, carved
// from large chunks, the rest from malloc. The SQLite of the system is built without
// its small-block cache (OMIT_LOOKASIDE), so opening a small store makes some 370
// mallocs, each paid for by the address sanitizer (bookkeeping, quarantine, hooks):
// most of an input's time. SQLite is not instrumented, so the sanitizer saw no more
// of those blocks than their ends; the project's own heap is watched as before.
class SqliteHeap {
public:
    // Before SQLite's first use (LLVMFuzzerInitialize); false when SQLite had started.
    static bool install();
};

}  // namespace fuzzsupport
