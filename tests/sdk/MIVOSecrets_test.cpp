/*
 * Checks how a log line hides the key part of an app id of the form id|key. One route finds app
 * ids in a text and masks the key after the bar, the second remembers keys and masks them wherever
 * they stand as a whole quoted text, and the third masks a configuration and cuts it to a log's
 * length. Remembered keys are held by the process, so what one test stores would change the
 * answers of the next without the reset around each.
 */
#include "config/MIVOSecrets.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/testing/ResetProcessState.h"

namespace {

using Mivo::MIVOSecrets;

// Resets on both sides, so a test neither sees keys remembered earlier in the process nor leaves
// its own behind.
class MIVOSecretsTest : public ::testing::Test {
protected:
    void SetUp() override { Mivo::testing::resetProcessState(); }
    void TearDown() override { Mivo::testing::resetProcessState(); }
};

// What a line shows of a text that holds an app id: the key after the "|" masked
// where it stands, whether the text parses or not, and nothing else touched.
TEST_F(MIVOSecretsTest, MasksTheKeyWhereItStandsAndNothingElse) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // Rows pair an input with the exact text to show. Where key and bar are spelt with escapes,
    // those escapes must come back unchanged, so the result cannot come from parsing and writing
    // out again.
    const Case cases[] = {
        {"a configuration", R"({"name":"TopOn","appid":"a5f0c0ffee0001|REMOTEKEY-77"})",
         R"({"name":"TopOn","appid":"a5f0c0ffee0001|****"})"},
        {"an answer cut short inside the key", R"(get remote config {"appid": "a5f0c0ffee0001|REMOTEKEY-)",
         R"(get remote config {"appid": "a5f0c0ffee0001|****)"},
        {"cut short after the bar", R"({"appid":"a5f0|)", R"({"appid":"a5f0|)"},
        {"not valid JSON around it", R"(Init config by {"vendorList":[{"appid" : "x|SECRET"},,,)",
         R"(Init config by {"vendorList":[{"appid" : "x|****"},,,)"},
        {"white space and new lines around the colon", "{\"appid\"\n\t:\n \"x|K1\"}", "{\"appid\"\n\t:\n \"x|****\"}"},
        {"every app id, whatever the vendor", R"([{"appid":"1|A"},{"appid":"2|B"},{"appid":"3"}])",
         R"([{"appid":"1|****"},{"appid":"2|****"},{"appid":"3"}])"},
        {"further fields belong to the key part", R"({"appid":"id|key|more"})", R"({"appid":"id|****"})"},
        {"escaped quotes inside the key", R"({"appid":"id|k\"ey\\"})", R"({"appid":"id|****"})"},
        {"the key spelt with escapes", R"({"app\u0069d":"id|KEY"})", R"({"app\u0069d":"id|****"})"},
        {"the bar spelt as an escape", R"({"appid":"id\u007cKEY"})", R"({"appid":"id\u007c****"})"},
        {"a configuration held in a quoted text", R"(pref adconfig = "{\"appid\":\"id|KEY\",\"n\":1}")",
         R"(pref adconfig = "{\"appid\":\"id|****\",\"n\":1}")"},
        {"a quoted text that ends inside the key", R"("{\"appid\":\"id|K\\")", R"("{\"appid\":\"id|****\\")"},
        {"held twice over", R"("\"{\\\"appid\\\":\\\"id|KEY\\\"}\"")", R"("\"{\\\"appid\\\":\\\"id|****\\\"}\"")"},
        {"an empty key", R"({"appid":"id|"})", R"({"appid":"id|"})"},
        {"a one-letter key leaves other words alone", R"({"appid":"a5f0c0ffee0001|e"} appId a5f0c0ffee0001)",
         R"({"appid":"a5f0c0ffee0001|****"} appId a5f0c0ffee0001)"},
        {"another member's bar", R"({"note":"a|b","appidx":"c|d","appid":"e"})",
         R"({"note":"a|b","appidx":"c|d","appid":"e"})"},
        {"no app id at all", "level 7 | score 80 \"quoted|text\"", "level 7 | score 80 \"quoted|text\""},
        {"a stray quote before it", R"(he said "hi {"appid":"x|KEY"})", R"(he said "hi {"appid":"x|****"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(MIVOSecrets::maskAppIds(c.text), c.shown) << c.what;
}

TEST_F(MIVOSecretsTest, AKeyRememberedIsMaskedOnlyAsAWholeQuotedText) {
    // The value "a62b|e" is split at the bar and only "e" is remembered. The id stays readable
    // below, and neither the letter e inside other words nor "ee" is touched.
    MIVOSecrets::rememberFrom(std::optional<std::string>(R"({"vendorList":[{"name":"TopOn","appid":"a62b|e"}]})"));
    EXPECT_EQ(MIVOSecrets::redact(R"(initSDK("a62b", "e") appId a5f0c0ffee0001 "ee")"),
              R"(initSDK("a62b", "****") appId a5f0c0ffee0001 "ee")");
    // With "e" this makes 101 keys remembered. As key0 is gone afterwards, at most 99 are kept.
    for (int i = 0; i < 100; ++i) MIVOSecrets::remember("key" + std::to_string(i));
    EXPECT_EQ(MIVOSecrets::redact(R"("key99" "key0")"), R"("****" "key0")") << "the oldest goes first";
}

TEST_F(MIVOSecretsTest, ALongConfigurationIsCutInTheLogWithItsLength) {
    std::string text = R"({"appid":"id|KEY","pad":")";
    // 25 bytes of opening, 6000 of padding and 2 of closing make 6027. Masking turns KEY into four
    // stars, one byte more, yet the length told is that of the text given.
    text.append(6000, 'x').append("\"}");
    const std::string shown = MIVOSecrets::redactConfig(text);
    ASSERT_EQ(text.size(), 6027u);
    EXPECT_EQ(shown.substr(0, 21), R"({"appid":"id|****","p)");
    EXPECT_EQ(shown.size(), MIVOSecrets::LOG_CUT_BYTES + std::string("... (6027 bytes)").size());
    EXPECT_TRUE(shown.ends_with("xxx... (6027 bytes)")) << shown.substr(shown.size() - 40);
    // A cut never splits a character.
    std::string wide(4095, 'a');
    // The character takes three bytes, so the whole is 4095 + 3 + 4 = 4102. A cut at 4096 would
    // keep only its first byte, so the cut moves back to 4095.
    wide.append("\xe4\xb8\xad").append("tail");
    std::string cut(4095, 'a');
    cut.append("... (4102 bytes)");
    EXPECT_EQ(MIVOSecrets::redactConfig(wide), cut);
    EXPECT_EQ(MIVOSecrets::redactConfig(std::string(4096, 'b')), std::string(4096, 'b'));
}

}  // namespace
