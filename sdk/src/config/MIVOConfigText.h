#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Mivo {

// The size bound of configuration texts (the assets, the stored copies, the server's
// answers): a text over it is refused with one error line, before it is parsed, logged
// or stored. The bound is the app setting "config_max_bytes", 1 MiB by default.
// A static class.
class MIVOConfigText {
public:
    static constexpr std::size_t DEFAULT_MAX_BYTES = 1024 * 1024;

    static std::size_t maxBytes();
    // True when a text of `size` bytes is within the bound; else writes, under tag,
    // what + " refused: 52430038 bytes, more than the limit of 1048576" and is false.
    static bool fits(std::size_t size, const std::string& tag, const std::string& what);
    // A stored copy within the bound, or absent (refused with its line, or not stored).
    static std::optional<std::string> stored(const std::string& key, const std::string& tag);
    // The asset's text (empty when missing), or absent when it is over the bound
    // (refused with its line, before it is read).
    static std::optional<std::string> asset(const std::string& filename, const std::string& tag);
};

}  // namespace Mivo
