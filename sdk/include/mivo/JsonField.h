#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include <mivo/Export.h>

namespace Mivo {

using Json = nlohmann::ordered_json;

// Reads members of the SDK's JSON configurations by one set of rules:
// - as text: a string, or a number written as its decimal text; null gives no value;
// - as a boolean: true or false, a number (non-zero is true), or the text true or false;
// - as an integer: a JSON integer in the 32-bit range, or a text holding one.
// A member of another kind is a fault, named by `fault()`, so that a configuration
// can be checked whole before any of it is applied.
template <typename T>
struct JsonRead {
    enum class State { Missing, Value, WrongKind };
    State state = State::Missing;
    T value{};

    bool ok() const { return state == State::Value; }
    bool missing() const { return state == State::Missing; }
    bool wrongKind() const { return state == State::WrongKind; }
    std::optional<T> get() const { return ok() ? std::optional<T>(value) : std::nullopt; }
    T valueOr(T fallback) const { return ok() ? value : fallback; }
};

class MIVO_EXPORT JsonField {
public:
    static JsonRead<std::string> text(const Json& object, std::string_view key);
    static JsonRead<bool> boolean(const Json& object, std::string_view key);
    static JsonRead<int> integer(const Json& object, std::string_view key);

    // The same rules for a value itself rather than an object's member.
    static JsonRead<std::string> textOf(const Json& value);
    static JsonRead<bool> booleanOf(const Json& value);
    static JsonRead<int> integerOf(const Json& value);

    // Parses a whole document; absent when the text is not JSON or not an object.
    // A text that is not JSON is named with the place of its fault ("not valid JSON
    // at line 3, column 14").
    static std::optional<Json> parseObject(std::string_view text, std::string* error = nullptr);

    // Where a text that is not valid JSON goes wrong: "at line L, column C" (1-based).
    static std::string syntaxErrorPlace(std::string_view text);

    // A short description of a value's kind, for fault lines ("an array", "the text \"x\"").
    static std::string describe(const Json& value);
};

}  // namespace Mivo
