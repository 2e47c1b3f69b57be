#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Mivo {

// The parameters of one analytics event: pairs of texts (key, value) with unique keys,
// kept in the order they were added, which is the order they are sent in. A value
// may be absent; a key never is.
class MIVOEventParams {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    MIVOEventParams() = default;
    // Pairs in order; a key that repeats an earlier one is left out, as add does.
    MIVOEventParams(std::initializer_list<Entry> entries);

    // Appends the pair; false, and nothing changed, when the key is already held.
    bool add(std::string key, std::optional<std::string> value);
    // Replaces the value of a key already held, in its place; otherwise appends the pair.
    void set(std::string key, std::optional<std::string> value);

    bool contains(const std::string& key) const;
    // The entry of the key, or null when the key is not held.
    const Entry* find(const std::string& key) const;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

    bool operator==(const MIVOEventParams&) const = default;

private:
    // A handful of pairs per event: a vector searched in order beats a map here.
    std::vector<Entry> m_entries;
};

}  // namespace Mivo
