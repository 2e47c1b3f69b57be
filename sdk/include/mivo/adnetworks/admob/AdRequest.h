#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::adnetworks::admob {

// What an ad load asks for. The ad code sends the default request, built by a
// fresh Builder: no targeting, no keywords, no extras.
class MIVO_EXPORT AdRequest {
public:
    class Builder;

    const std::vector<std::string>& keywords() const { return m_keywords; }
    const std::map<std::string, std::string>& extras() const { return m_extras; }
    bool isDefault() const { return m_keywords.empty() && m_extras.empty(); }

private:
    std::vector<std::string> m_keywords;
    std::map<std::string, std::string> m_extras;
};

class MIVO_EXPORT AdRequest::Builder {
public:
    Builder& addKeyword(std::string keyword) {
        m_keywords.push_back(std::move(keyword));
        return *this;
    }
    Builder& addExtra(std::string key, std::string value) {
        m_extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequest build() const {
        AdRequest r;
        r.m_keywords = m_keywords;
        r.m_extras = m_extras;
        return r;
    }

private:
    std::vector<std::string> m_keywords;
    std::map<std::string, std::string> m_extras;
};

}  // namespace Mivo::adnetworks::admob
