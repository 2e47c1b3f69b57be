#include "config/MIVOSecrets.h"

#include <algorithm>

namespace Mivo {
namespace {

constexpr std::string_view kAppIdKey = "appid";

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Backslashes directly before text[at], not before `from`.
std::size_t backslashesBefore(std::string_view text, std::size_t at, std::size_t from) {
    std::size_t run = 0;
    while (at > from + run && text[at - run - 1] == '\\') ++run;
    return run;
}

// A quoted text inside `level` layers of JSON quoting has each of its quotes written
// after k = 2^level - 1 backslashes (0 in a plain JSON text, 1 in a JSON text held in a
// JSON string, ...): k is the text's marker.
// Skips JSON white space; inside quoting (k > 0) also the escaped forms "\n", "\r", "\t".
std::size_t skipSpace(std::string_view text, std::size_t at, std::size_t k) {
    while (at < text.size()) {
        if (isJsonSpace(text[at])) {
            ++at;
            continue;
        }
        if (k > 0 && text[at] == '\\') {
            std::size_t end = at;
            while (end < text.size() && text[end] == '\\') ++end;
            if (end < text.size() && (text[end] == 'n' || text[end] == 'r' || text[end] == 't')) {
                at = end + 1;
                continue;
            }
        }
        break;
    }
    return at;
}

// One character of a quoted text of marker k, read at text[at]. Inside k, each
// backslash of the quoted text is written as k+1 backslashes; an odd count of them
// escapes the next character, as in a plain JSON text.
struct InnerChar {
    long unit = -1;        // the character (a code unit for "\uXXXX"); -1 when the text ends here
    std::size_t length = 0;
    bool closes = false;   // the quote that ends the text (its own backslashes come first)
    std::size_t contentLength = 0;  // when it closes: the backslashes before it that are content
};

InnerChar innerChar(std::string_view text, std::size_t at, std::size_t k) {
    InnerChar out;
    std::size_t run = 0;
    while (at + run < text.size() && text[at + run] == '\\') ++run;
    if (at + run >= text.size()) {
        out.length = text.size() - at;
        return out;
    }
    const char c = text[at + run];
    if (c == '"') {
        if (run % (2 * k + 2) == k) {
            out.closes = true;
            out.contentLength = run - k;
            out.length = run + 1;
            return out;
        }
        // A quote that closes a text around this one (marker (k-1)/2, ... 0) ends this
        // one too; its backslashes are all left as they stand.
        for (std::size_t j = k; j > 0;) {
            j = (j - 1) / 2;
            if (run % (2 * j + 2) == j) {
                out.closes = true;
                out.contentLength = 0;
                out.length = run + 1;
                return out;
            }
        }
        out.unit = '"';
        out.length = run + 1;
        return out;
    }
    if (run == 0) {
        out.unit = static_cast<unsigned char>(c);
        out.length = 1;
        return out;
    }
    const std::size_t escapes = run / (k + 1);
    if (run % (k + 1) != 0 || escapes % 2 == 0) {
        out.unit = '\\';  // backslashes of the text itself; the character after them comes next
        out.length = run;
        return out;
    }
    long unit = static_cast<unsigned char>(c);
    std::size_t length = run + 1;
    if (c == 'u' && at + run + 5 <= text.size()) {
        long value = 0;
        bool hex = true;
        for (std::size_t i = at + run + 1; i < at + run + 5; ++i) {
            const int h = hexValue(text[i]);
            if (h < 0) hex = false;
            value = value * 16 + h;
        }
        if (hex) {
            unit = value;
            length = run + 5;
        }
    }
    out.unit = unit;
    out.length = length;
    return out;
}

// Where the key "appid" that opens with the quote at text[open] (marker k) closes:
// just past its closing quote, or npos when the quoted text there is not "appid" (its
// letters may be spelt as escapes: "app\u0069d" is "appid" too).
std::size_t appIdKeyEnd(std::string_view text, std::size_t open, std::size_t k) {
    std::size_t at = open + 1;
    std::size_t matched = 0;
    while (at < text.size()) {
        const InnerChar ch = innerChar(text, at, k);
        if (ch.closes) return matched == kAppIdKey.size() && ch.contentLength == 0 ? at + ch.length : std::string_view::npos;
        if (ch.unit < 0 || matched == kAppIdKey.size() || ch.unit != static_cast<unsigned char>(kAppIdKey[matched])) {
            return std::string_view::npos;
        }
        ++matched;
        at += ch.length;
    }
    return std::string_view::npos;
}

struct KeySpan {
    std::size_t begin = 0;  // the first character after the "|"
    std::size_t end = 0;    // where the value closes, or the end of the text
};

// The key part of the value that opens with the quote at text[open] (marker k): after
// its first "|" up to where the value closes. Absent when the value holds no "|".
// `closed` is where scanning may go on: just past the value.
std::optional<KeySpan> keyOfValue(std::string_view text, std::size_t open, std::size_t k, std::size_t* closed) {
    std::optional<std::size_t> keyBegin;
    std::size_t at = open + 1;
    while (at < text.size()) {
        const InnerChar ch = innerChar(text, at, k);
        if (ch.closes) {
            *closed = at + ch.length;
            if (!keyBegin) return std::nullopt;
            return KeySpan{*keyBegin, std::max(*keyBegin, at + ch.contentLength)};
        }
        at += ch.length;
        if (ch.unit == '|' && !keyBegin) keyBegin = at;
    }
    // The text ends inside the value (an answer cut short): the key runs to its end.
    *closed = text.size();
    if (!keyBegin) return std::nullopt;
    return KeySpan{*keyBegin, text.size()};
}

}  // namespace

std::string MIVOSecrets::maskAppIds(std::string_view text) {
    // Most lines hold no app id at all; escaped spellings of the key still hold "\u".
    if (text.find(kAppIdKey) == std::string_view::npos && text.find("\\u") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;  // text before this is in out
    std::size_t at = text.find('"');
    while (at != std::string_view::npos && at < text.size()) {
        const std::size_t k = backslashesBefore(text, at, copied);
        std::size_t next = at + 1;
        const std::size_t keyEnd = appIdKeyEnd(text, at, k);
        if (keyEnd != std::string_view::npos) {
            std::size_t p = skipSpace(text, keyEnd, k);
            if (p < text.size() && text[p] == ':') {
                p = skipSpace(text, p + 1, k);
                std::size_t quote = p;
                while (quote < text.size() && quote < p + k && text[quote] == '\\') ++quote;
                if (quote == p + k && quote < text.size() && text[quote] == '"') {
                    std::size_t closed = quote + 1;
                    if (const auto key = keyOfValue(text, quote, k, &closed)) {
                        if (key->end > key->begin) {
                            out.append(text.substr(copied, key->begin - copied));
                            out.append(MASK);
                            copied = key->end;
                        }
                    }
                    // Nothing inside the value is scanned again.
                    next = std::max(next, closed);
                }
            }
        }
        at = text.find('"', next);
    }
    out.append(text.substr(copied));
    return out;
}

std::string MIVOSecrets::maskAppId(std::string_view appId) {
    const auto bar = appId.find('|');
    if (bar == std::string_view::npos || bar + 1 == appId.size()) return std::string(appId);
    return std::string(appId.substr(0, bar + 1)) + MASK;
}

void MIVOSecrets::remember(const std::string& secret) {
    if (secret.empty()) return;
    if (std::find(m_secrets.begin(), m_secrets.end(), secret) != m_secrets.end()) return;
    // A process applies a configuration or two; a bound keeps a tool that reads many
    // (a fuzzer, a console script) from growing the list without end.
    if (m_secrets.size() == MAX_REMEMBERED) m_secrets.pop_front();
    m_secrets.push_back(secret);
}

void MIVOSecrets::rememberFrom(const Json& config) {
    if (!config.is_object()) return;
    auto list = config.find("vendorList");
    if (list == config.end() || !list->is_array()) return;
    for (const auto& entry : *list) {
        if (JsonField::text(entry, "name").valueOr("") != "TopOn") continue;
        const std::string appid = JsonField::text(entry, "appid").valueOr("");
        const auto bar = appid.find('|');
        if (bar == std::string::npos) continue;
        // The key is the second field; further fields are not read by anyone.
        const auto end = appid.find('|', bar + 1);
        remember(appid.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1));
    }
}

void MIVOSecrets::rememberFrom(const std::optional<std::string>& configText) {
    if (!configText || configText->empty()) return;
    const Json doc = Json::parse(*configText, nullptr, false);
    if (!doc.is_discarded()) rememberFrom(doc);
}

std::string MIVOSecrets::redact(const std::string& text) {
    std::string out = maskAppIds(text);
    for (const auto& secret : m_secrets) {
        const std::string quoted = '"' + secret + '"';
        std::size_t pos = 0;
        while ((pos = out.find(quoted, pos)) != std::string::npos) {
            out.replace(pos + 1, secret.size(), MASK);
            pos += MASK.size() + 2;
        }
    }
    return out;
}

std::string MIVOSecrets::redactConfig(const std::optional<std::string>& configText) {
    if (!configText) return {};
    // Masked whole first: a cut must not leave the start of a key unmasked.
    std::string out = maskAppIds(*configText);
    if (configText->size() <= LOG_CUT_BYTES) return out;
    std::size_t cut = std::min(LOG_CUT_BYTES, out.size());
    // Back to the start of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out += "... (" + std::to_string(configText->size()) + " bytes)";
    return out;
}

}  // namespace Mivo
