#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <mivo/Export.h>

namespace Mivo::platform {

// The whole file as bytes; absent when it is missing, a folder, or unreadable.
MIVO_EXPORT std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Writes the file beside its final place and renames it over the old one once it
// is complete and flushed to disk, so a crash never leaves a half-written file.
// On failure returns false, leaves any old file untouched and sets `error`.
MIVO_EXPORT bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Appends one line (a line feed is added) with a single write on a file opened
// for appending, flushed before it returns; a crash can cut at most this line.
MIVO_EXPORT bool appendLine(const std::filesystem::path& path, std::string_view line, std::string* error = nullptr);

}  // namespace Mivo::platform
