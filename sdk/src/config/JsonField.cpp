#include <mivo/JsonField.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

namespace Mivo {
namespace {

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string trimmedLower(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])) != 0) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])) != 0) --e;
    std::string out = s.substr(b, e - b);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Writing a value back as text (a member read as text, a fault line) recurses once per
// level, so a document nested thousands deep would overflow the stack. Configurations
// nest a few levels.
constexpr std::size_t kMaxDepth = 128;

// The deepest nesting of arrays and objects in a JSON text, brackets inside strings
// not counted; the text need not be valid.
std::size_t nestingDepth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

template <typename T>
JsonRead<T> value(T v) {
    return JsonRead<T>{JsonRead<T>::State::Value, std::move(v)};
}

template <typename T>
JsonRead<T> wrong() {
    return JsonRead<T>{JsonRead<T>::State::WrongKind, T{}};
}

}  // namespace

JsonRead<std::string> JsonField::textOf(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return value(v.get<std::string>());
    if (v.is_number()) return value(v.dump());
    return wrong<std::string>();
}

JsonRead<bool> JsonField::booleanOf(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_boolean()) return value(v.get<bool>());
    if (v.is_number_integer()) return value(v.get<std::int64_t>() != 0);
    if (v.is_number_unsigned()) return value(v.get<std::uint64_t>() != 0);
    if (v.is_number_float()) return value(v.get<double>() != 0.0);
    if (v.is_string()) {
        const std::string t = trimmedLower(v.get<std::string>());
        if (t == "true") return value(true);
        if (t == "false") return value(false);
    }
    return wrong<bool>();
}

JsonRead<int> JsonField::integerOf(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_number_integer() || v.is_number_unsigned()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return wrong<int>();
        const std::int64_t n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return wrong<int>();
        return value(static_cast<int>(n));
    }
    if (v.is_string()) {
        std::string t = trimmedLower(v.get<std::string>());
        if (!t.empty() && t[0] == '+') t.erase(0, 1);
        int n = 0;
        const char* end = t.data() + t.size();
        auto [ptr, ec] = std::from_chars(t.data(), end, n);
        if (ec == std::errc() && ptr == end && !t.empty()) return value(n);
    }
    return wrong<int>();
}

JsonRead<std::string> JsonField::text(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m == nullptr ? JsonRead<std::string>{} : textOf(*m);
}

JsonRead<bool> JsonField::boolean(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m == nullptr ? JsonRead<bool>{} : booleanOf(*m);
}

JsonRead<int> JsonField::integer(const Json& object, std::string_view key) {
    const Json* m = member(object, key);
    return m == nullptr ? JsonRead<int>{} : integerOf(*m);
}

std::string JsonField::syntaxErrorPlace(std::string_view text) {
    // Read a second time, on the faulty path only, for the parser's position. A reader that
    // builds nothing and never throws: a number too large for a double is a fault the parser
    // reports as out of range rather than as a syntax error, and it has a place too.
    struct PlaceOfFault {
        std::size_t byte;
        bool null() { return true; }
        bool boolean(bool) { return true; }
        bool number_integer(Json::number_integer_t) { return true; }
        bool number_unsigned(Json::number_unsigned_t) { return true; }
        bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
        bool string(Json::string_t&) { return true; }
        bool binary(Json::binary_t&) { return true; }
        bool start_object(std::size_t) { return true; }
        bool key(Json::string_t&) { return true; }
        bool end_object() { return true; }
        bool start_array(std::size_t) { return true; }
        bool end_array() { return true; }
        bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
            byte = position;
            return false;
        }
    };
    PlaceOfFault fault{text.size() + 1};
    Json::sax_parse(text, &fault);
    const std::size_t byte = fault.byte;
    // The parser counts the bytes it read; the fault is at the last one (or just past the end).
    const std::size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

std::optional<Json> JsonField::parseObject(std::string_view text, std::string* error) {
    if (nestingDepth(text) > kMaxDepth) {
        if (error != nullptr) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error != nullptr) *error = "not valid JSON " + syntaxErrorPlace(text);
        return std::nullopt;
    }
    if (!doc.is_object()) {
        if (error != nullptr) *error = "not a JSON object but " + describe(doc);
        return std::nullopt;
    }
    return doc;
}

std::string JsonField::describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) {
                // Cut before a character, never inside one: a cut UTF-8 sequence is not text.
                std::size_t cut = 40;
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
                s = s.substr(0, cut) + "...";
            }
            return "the text " + Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "the number " + v.dump();
        default: return "a value of unknown kind";
    }
}

}  // namespace Mivo
