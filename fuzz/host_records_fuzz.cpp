// The host recorder's record file (host_calls.jsonl in the data folder), read back by
// HostCallRecorder::read: any bytes, a torn last line included. What it reads, recorded
// again, reads back the same with nothing skipped.
#include <algorithm>

#include "fuzz/support/FuzzSupport.h"
#include <mivo/desktop/HostCallRecorder.h>

using Mivo::desktop::HostCallRecorder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::wireFresh();
    fuzzsupport::clearScratch();
    const std::string_view text = fuzzsupport::asText(data, size);
    const auto file = fuzzsupport::writeScratchFile("host_calls.jsonl", text);

    const auto read = HostCallRecorder::read(file);
    FUZZ_CHECK(read.tornLastLine == (!text.empty() && text.back() != '\n'));
    FUZZ_CHECK(read.calls.size() + read.skippedLines <= static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);

    const auto copy = fuzzsupport::scratchFolder() / "again.jsonl";
    HostCallRecorder recorder(copy);
    for (const auto& call : read.calls) recorder.findClass(call.className)->callStatic(call.method, call.args);
    const auto back = HostCallRecorder::read(copy);
    FUZZ_CHECK(back.calls == read.calls);
    FUZZ_CHECK(back.skippedLines == 0);
    FUZZ_CHECK(!back.tornLastLine);
    return 0;
}
