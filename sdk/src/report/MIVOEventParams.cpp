#include "report/MIVOEventParams.h"

#include <algorithm>

namespace Mivo {

MIVOEventParams::MIVOEventParams(std::initializer_list<Entry> entries) {
    m_entries.reserve(entries.size());
    for (const Entry& e : entries) add(e.first, e.second);
}

bool MIVOEventParams::add(std::string key, std::optional<std::string> value) {
    if (contains(key)) return false;
    m_entries.emplace_back(std::move(key), std::move(value));
    return true;
}

void MIVOEventParams::set(std::string key, std::optional<std::string> value) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it != m_entries.end()) {
        it->second = std::move(value);
    } else {
        m_entries.emplace_back(std::move(key), std::move(value));
    }
}

bool MIVOEventParams::contains(const std::string& key) const { return find(key) != nullptr; }

const MIVOEventParams::Entry* MIVOEventParams::find(const std::string& key) const {
    for (const Entry& e : m_entries)
        if (e.first == key) return &e;
    return nullptr;
}

}  // namespace Mivo
