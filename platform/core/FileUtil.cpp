/*
 * Reads whole files and writes them through POSIX descriptors, reporting failure by return value,
 * with an optional error text from the writers. Both writers send their bytes through writeAll. A
 * replacement goes to a temporary sibling, then through fsync, then rename, in that order; an
 * append goes straight to the end of the file itself.
 */
#include <mivo/platform/core/FileUtil.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace Mivo::platform {
namespace {

void setError(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

std::string errnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked: of 10 bytes with a return of 4, the next pass
        // sends the last 6.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code form makes a missing path an absent result instead of an exception.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    std::random_device rd;
    // The temporary file shares the target's folder because rename cannot cross file systems.
    const auto temp = std::filesystem::path(path.string() + ".part-" + std::to_string(rd()));
    // O_EXCL turns a name that already exists into an error, so another file is not overwritten.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, errnoText("cannot create", temp));
        return false;
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        // errno is read before close and unlink, which may change it.
        setError(error, errnoText("cannot write", temp));
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        setError(error, errnoText("cannot replace", path));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents are already in place, so failing to open the folder does not change the
    // result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool appendLine(const std::filesystem::path& path, std::string_view line, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, errnoText("cannot open", path));
        return false;
    }
    std::string text(line);
    text.push_back('\n');
    const bool ok = writeAll(fd, text);
    if (!ok) setError(error, errnoText("cannot append to", path));
    ::close(fd);
    return ok;
}

}  // namespace Mivo::platform
