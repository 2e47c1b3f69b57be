/*
 * Checks how JsonField reads a member of a parsed object as text, boolean or integer, how it
 * parses a text that must be an object, and how it describes a value for an error. A read ends in
 * one of three states: ok with a value, missing, or wrong kind. The typed reads share one document
 * and run through tables of keys. The parsing test reuses one error string, so a message is
 * compared right after the call that wrote it.
 */
#include <mivo/JsonField.h>

#include <gtest/gtest.h>

namespace {

using Mivo::Json;
using Mivo::JsonField;

TEST(JsonFieldTest, TextBooleanAndIntegerRules) {
    const Json doc = Json::parse(R"({
        "s": "gp", "n": 7, "neg": -12, "f": 2.5, "null": null, "t": true, "obj": {}, "arr": [],
        "bt": "true", "bF": " FALSE ", "bx": "yes", "b0": 0, "b2": 2, "bf": 0.5,
        "is": "42", "isn": "-3", "isplus": "+8", "isbad": "4x", "isempty": "", "ifl": 3.0,
        "big": 4294967296, "ibig": "99999999999"
    })");
    // State is v for a value, m for missing and w for wrong kind. A null member counts as missing,
    // the same as an absent key, while true, {} and [] are the wrong kind. Numbers are accepted
    // and come back as decimal text, so -12 gives "-12".
    struct TextCase { const char* key; const char* state; const char* value; };
    for (const auto& c : std::vector<TextCase>{{"s", "v", "gp"}, {"n", "v", "7"}, {"neg", "v", "-12"},
                                               {"f", "v", "2.5"}, {"null", "m", ""}, {"absent", "m", ""},
                                               {"t", "w", ""}, {"obj", "w", ""}, {"arr", "w", ""}}) {
        const auto r = JsonField::text(doc, c.key);
        EXPECT_EQ(r.ok(), std::string(c.state) == "v") << c.key;
        EXPECT_EQ(r.missing(), std::string(c.state) == "m") << c.key;
        EXPECT_EQ(r.wrongKind(), std::string(c.state) == "w") << c.key;
        if (r.ok()) {
            EXPECT_EQ(r.value, c.value) << c.key;
        }
    }

    struct BoolCase { const char* key; int expected; };  // 1 true, 0 false, -1 wrong kind, -2 missing
    // Texts are matched without regard to case or outer blanks, so " FALSE " is false, but "yes"
    // is refused. A number is false when it is zero; 0.5 must not be cut to 0 first, or it would
    // read as false.
    for (const auto& c : std::vector<BoolCase>{{"t", 1}, {"bt", 1}, {"bF", 0}, {"b0", 0}, {"b2", 1}, {"bf", 1},
                                               {"bx", -1}, {"arr", -1}, {"null", -2}, {"absent", -2}}) {
        const auto r = JsonField::boolean(doc, c.key);
        if (c.expected >= 0) {
            ASSERT_TRUE(r.ok()) << c.key;
            EXPECT_EQ(r.value, c.expected == 1) << c.key;
        } else {
            EXPECT_EQ(r.wrongKind(), c.expected == -1) << c.key;
            EXPECT_EQ(r.missing(), c.expected == -2) << c.key;
        }
    }

    struct IntCase { const char* key; bool ok; int value; };
    // 4294967296 is 2^32, which a 32-bit int cannot hold: it must be refused, not wrapped to 0.
    // 3.0 fails although its value is whole. A text may carry a sign but no trailing letter.
    for (const auto& c : std::vector<IntCase>{{"n", true, 7}, {"neg", true, -12}, {"is", true, 42}, {"isn", true, -3},
                                              {"isplus", true, 8}, {"isbad", false, 0}, {"isempty", false, 0},
                                              {"f", false, 0}, {"ifl", false, 0}, {"big", false, 0},
                                              {"ibig", false, 0}, {"t", false, 0}}) {
        const auto r = JsonField::integer(doc, c.key);
        EXPECT_EQ(r.ok(), c.ok) << c.key;
        if (c.ok) {
            EXPECT_EQ(r.value, c.value) << c.key;
        } else {
            EXPECT_TRUE(r.wrongKind()) << c.key;
        }
    }
    EXPECT_TRUE(JsonField::integer(doc, "absent").missing());
    EXPECT_TRUE(JsonField::text(Json::array(), "s").missing()) << "a non-object has no members";
}

TEST(JsonFieldTest, ParseObjectRefusesWhatIsNotAnObject) {
    std::string error;
    EXPECT_TRUE(JsonField::parseObject(R"({"a":1})"));
    EXPECT_FALSE(JsonField::parseObject("[1]", &error));
    EXPECT_EQ(error, "not a JSON object but an array");
    // Text that is not JSON is named with the place of its fault.
    const std::vector<std::pair<std::string, std::string>> faulty = {
        {"{\"a\":", "not valid JSON at line 1, column 6"},
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", "not valid JSON at line 3, column 7"},
        {"{\"a\": 1}\r\n,", "not valid JSON at line 2, column 1"},
        {"{\"a\": \"\x01\"}", "not valid JSON at line 1, column 8"},
        // A number beyond a double is out of range for the parser, not a syntax error: it is
        // refused and placed the same way, never thrown.
        {"{\"a\":\n -1e309}", "not valid JSON at line 2, column 7"},
    };
    for (const auto& [text, want] : faulty) {
        EXPECT_FALSE(JsonField::parseObject(text, &error)) << text;
        EXPECT_EQ(error, want) << text;
    }
    EXPECT_FALSE(JsonField::parseObject("", &error));
    EXPECT_FALSE(JsonField::parseObject("\"text\"", &error));
    EXPECT_EQ(error, "not a JSON object but the text \"text\"");

    // Depth counts the outer object too, so nested(128) is one object around 127 arrays. The
    // member s adds brackets and an escaped quote, which must not be taken for the end of the
    // string.
    const auto nested = [](std::size_t depth) {
        return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ",\"s\":\"[[[{{\\\"[\"}";
    };
    EXPECT_TRUE(JsonField::parseObject(nested(128))) << "brackets inside strings do not count";
    EXPECT_FALSE(JsonField::parseObject(nested(129), &error));
    EXPECT_EQ(error, "nested deeper than 128 levels");
}

TEST(JsonFieldTest, DescribeCutsALongTextBeforeACharacterNeverInsideOne) {
    const std::string x39(39, 'x');
    // 40 bytes end inside the first "水": the cut moves back before it.
    EXPECT_EQ(JsonField::describe(Json(x39 + "水水")), "the text \"" + x39 + "...\"");
    // The cut begins above 40 bytes: 41 bytes lose the last one and gain the dots, while exactly
    // 40 stay whole.
    EXPECT_EQ(JsonField::describe(Json(std::string(40, 'y') + "z")), "the text \"" + std::string(40, 'y') + "...\"");
    EXPECT_EQ(JsonField::describe(Json(std::string(40, 'y'))), "the text \"" + std::string(40, 'y') + "\"");
}

}  // namespace
