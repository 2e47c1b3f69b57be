/*
 * Logs host calls and, given a record file, appends each as a line of JSON that can be read back.
 * The classes findClass hands out share one State with the recorder; their callStatic replaces
 * invalid UTF-8 where there is any, logs the call, formats it with recordLine and passes it to
 * appendRecord, which opens and closes the file each time. Reading goes the other way: read splits
 * the file at line feeds and parseRecord rebuilds each call from its signature and arguments.
 * Writer and reader must therefore agree on the signature forms and on one record per line.
 */
#include <mivo/desktop/HostCallRecorder.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include <mivo/platform/core/FileUtil.h>
#include <mivo/platform/core/Log.h>
#include <mivo/platform/host/Utf16.h>

namespace Mivo::desktop {

using namespace Mivo::platform;
using namespace Mivo::platform::host;

// Held by shared pointer in the recorder and in each class it hands out, so a class can still
// record after the recorder is gone, and a failure seen through one class quiets the others.
struct HostCallRecorder::State {
    std::filesystem::path file;
    std::uint64_t mostBytes = HostCallRecorder::kMostBytes;
    bool failing = false;  // the last append failed; said once until one succeeds again
};

namespace {

using ordered_json = nlohmann::ordered_json;

// Loops because write may take only part of the bytes, and tries again when a signal interrupts
// it. On false, errno still holds the reason for the caller's message, and part of the bytes may
// already be in the file.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Appends `line` and a line feed in one write. When the file does not end with a line
// feed (a record cut short earlier), one is written first, so the cut piece stays a
// line of its own instead of spoiling this record. A file that the record would take past
// `mostBytes` is moved to FILE.1 first, and the record starts a new one.
bool appendRecord(const std::filesystem::path& path, std::string_view line, std::uint64_t mostBytes,
                  std::string& error) {
    // O_APPEND puts each write at the file's current end; reading is needed too, for the look at
    // the last byte below.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot open ") + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Zeroed, so that if fstat fails the size counts as 0: the file is neither moved aside nor
    // checked for a cut line.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) + line.size() + 2 > mostBytes) {
        ::close(fd);
        // rename replaces an earlier FILE.1, so only one older file is kept.
        const std::filesystem::path older = path.string() + ".1";
        if (::rename(path.c_str(), older.c_str()) != 0) {
            error = std::string("cannot move ") + path.string() + " aside: " + std::strerror(errno);
            return false;
        }
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = std::string("cannot open ") + path.string() + ": " + std::strerror(errno);
            return false;
        }
        // The size has to be read afresh, or the old file's size would steer the last-byte check
        // on the new one.
        st = {};
        (void)::fstat(fd, &st);
    }
    std::string text;
    text.reserve(line.size() + 2);
    if (st.st_size > 0) {
        // Starts as a line feed, so a failed read adds no extra one.
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') text.push_back('\n');
    }
    text.append(line);
    text.push_back('\n');
    const bool ok = writeAll(fd, text);
    // The message is made before close, which could change errno.
    if (!ok) error = std::string("cannot append to ") + path.string() + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

// Checks without copying, so that a call whose texts are all valid is recorded straight from the
// caller's arguments. A null string has nothing to check.
bool isAsReceived(const std::string& className, const std::string& method, const std::vector<HostArg>& args) {
    if (!isValidUtf8(className) || !isValidUtf8(method)) return false;
    for (const HostArg& a : args) {
        if (const auto* s = std::get_if<std::optional<std::string>>(&a); s != nullptr && s->has_value() && !isValidUtf8(**s))
            return false;
    }
    return true;
}

// The call with its texts as a Java host receives them: invalid bytes as U+FFFD.
HostCall asReceived(const std::string& className, const std::string& method, const std::vector<HostArg>& args) {
    HostCall out{toValidUtf8(className), toValidUtf8(method), args};
    for (HostArg& a : out.args) {
        if (auto* s = std::get_if<std::optional<std::string>>(&a); s != nullptr && s->has_value()) **s = toValidUtf8(**s);
    }
    return out;
}

// {"class":...,"method":...,"signature":...,"args":[...]}, written by hand: this runs
// for every analytics event.
std::string recordLine(const std::string& className, const std::string& method, const std::vector<HostArg>& args) {
    std::string line;
    line.reserve(96 + className.size() + method.size() + 24 * args.size());
    line.append("{\"class\":");
    appendJsonString(line, className);
    line.append(",\"method\":");
    appendJsonString(line, method);
    line.append(",\"signature\":");
    // The signature keeps the argument types: a null object and a null string are both written as
    // null below, and only this tells them apart on reading.
    appendJsonString(line, methodSignature(args));
    line.append(",\"args\":[");
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) line.push_back(',');
        if (const auto* n = std::get_if<std::int32_t>(&args[i])) {
            line.append(std::to_string(*n));
        } else if (const auto* s = std::get_if<std::optional<std::string>>(&args[i]); s != nullptr && s->has_value()) {
            appendJsonString(line, **s);
        } else {
            line.append("null");
        }
    }
    line.append("]}");
    return line;
}

class RecordedClass final : public HostClass {
public:
    RecordedClass(std::string name, std::shared_ptr<HostCallRecorder::State> state)
        : m_name(std::move(name)), m_state(std::move(state)) {}

    const std::string& name() const override { return m_name; }

    void callStatic(const std::string& method, const std::vector<HostArg>& args) override {
        if (isAsReceived(m_name, method, args)) {
            record(m_name, method, args);
        } else {
            const HostCall call = asReceived(m_name, method, args);
            record(call.className, call.method, call.args);
        }
    }

private:
    void record(const std::string& className, const std::string& method, const std::vector<HostArg>& args) {
        std::string line;
        line.reserve(16 + className.size() + method.size() + 24 * args.size());
        line.append("host call ").append(className).append(".").append(method).append("(");
        line.append(describeArgs(args)).append(")");
        log(LogLevel::Info, line);
        // With no file set, the call is only logged.
        if (m_state->file.empty()) return;
        std::string error;
        if (appendRecord(m_state->file, recordLine(className, method, args), m_state->mostBytes, error)) {
            m_state->failing = false;
        } else if (!m_state->failing) {
            // Set on the first failure and cleared by the next success, so a full disk gives one
            // error line and not one per call.
            m_state->failing = true;
            log(LogLevel::Error, "host call not recorded: " + error);
        }
    }

    std::string m_name;
    std::shared_ptr<HostCallRecorder::State> m_state;
};

// Reads the argument kinds back from a signature; false when it is not one we write.
bool parseSignature(std::string_view sig, std::vector<int>& kinds) {
    static constexpr std::string_view kObject = "Ljava/lang/Object;";
    static constexpr std::string_view kString = "Ljava/lang/String;";
    // The shortest signature accepted is "()V", for no arguments, and that is 3 characters.
    if (sig.size() < 3 || sig.front() != '(' || !sig.ends_with(")V")) return false;
    // Drops the "(" and the ")V": "(ILjava/lang/String;)V" leaves "ILjava/lang/String;", which
    // gives the kinds 2 and 1.
    sig = sig.substr(1, sig.size() - 3);
    while (!sig.empty()) {
        if (sig.starts_with(kObject)) {
            // Kinds: 0 is an object, 1 a string, 2 an int. parseRecord tests for the same numbers.
            kinds.push_back(0);
            sig.remove_prefix(kObject.size());
        } else if (sig.starts_with(kString)) {
            kinds.push_back(1);
            sig.remove_prefix(kString.size());
        } else if (sig.front() == 'I') {
            kinds.push_back(2);
            sig.remove_prefix(1);
        } else {
            return false;
        }
    }
    return true;
}

// A JSON integer in the 32-bit range. Read as unsigned first: as a signed number,
// 18446744073709551615 would pass for -1.
bool isInt32(const ordered_json& a) {
    if (a.is_number_unsigned()) return a.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return a.is_number_integer() && a.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
           a.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

std::optional<HostCall> parseRecord(std::string_view line) {
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so is
    // refused here.
    const ordered_json j = ordered_json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto cls = j.find("class");
    const auto method = j.find("method");
    const auto sig = j.find("signature");
    const auto args = j.find("args");
    if (cls == j.end() || !cls->is_string() || method == j.end() || !method->is_string() || sig == j.end() ||
        !sig->is_string() || args == j.end() || !args->is_array())
        return std::nullopt;
    std::vector<int> kinds;
    if (!parseSignature(sig->get_ref<const std::string&>(), kinds) || kinds.size() != args->size()) return std::nullopt;
    HostCall call{cls->get<std::string>(), method->get<std::string>(), {}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const ordered_json& a = (*args)[i];
        // The signature decides the type and the value must fit it. An object can only be null, a
        // string may be null or text, and an int must be a number in range; one misfit refuses the
        // whole record.
        if (kinds[i] == 0 && a.is_null()) {
            call.args.emplace_back(NullObject{});
        } else if (kinds[i] == 1 && a.is_null()) {
            call.args.emplace_back(std::optional<std::string>());
        } else if (kinds[i] == 1 && a.is_string()) {
            call.args.emplace_back(std::optional<std::string>(a.get<std::string>()));
        } else if (kinds[i] == 2 && isInt32(a)) {
            call.args.emplace_back(static_cast<std::int32_t>(a.get<std::int64_t>()));
        } else {
            return std::nullopt;
        }
    }
    return call;
}

}  // namespace

HostCallRecorder::HostCallRecorder(std::filesystem::path recordFile, std::uint64_t mostBytes)
    : m_state(std::make_shared<State>()) {
    m_state->file = std::move(recordFile);
    m_state->mostBytes = mostBytes;
}

std::shared_ptr<HostClass> HostCallRecorder::findClass(const std::string& fullName) {
    // Any name gets a class, so a caller never sees a missing one here.
    return std::make_shared<RecordedClass>(fullName, m_state);
}

const std::filesystem::path& HostCallRecorder::recordFile() const { return m_state->file; }

HostCallRecorder::ReadResult HostCallRecorder::read(const std::filesystem::path& recordFile) {
    ReadResult result;
    const std::optional<std::string> text = readWholeFile(recordFile);
    // A file that can't be read gives an empty result, with no skipped or torn lines.
    if (!text) return result;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // The line feed is what completes a record: a last piece without one is skipped even if
        // its JSON is whole.
        if (end == std::string_view::npos) {
            // Cut short by a crash or a full disk; the writer closes it off on its next record.
            result.tornLastLine = true;
            ++result.skippedLines;
            break;
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        // Empty lines are passed over and not counted as skipped.
        if (line.empty()) continue;
        if (auto call = parseRecord(line)) {
            result.calls.push_back(std::move(*call));
        } else {
            ++result.skippedLines;
        }
    }
    return result;
}

}  // namespace Mivo::desktop
