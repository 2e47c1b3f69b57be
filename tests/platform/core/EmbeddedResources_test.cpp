/*
 * Checks the resources built into the program and the settings read from them. A resource is
 * looked up by its path without extension; settings start from the built-in table, and key=value
 * texts or a JSON object can then change them.
 */
#include <mivo/platform/core/EmbeddedResources.h>

#include <gtest/gtest.h>

#include <mivo/platform/core/AppConfig.h>
#include <mivo/platform/core/Services.h>

namespace {

TEST(EmbeddedResourcesTest, TheBuiltInResourcesAreFoundByPathWithoutExtension) {
    Mivo::platform::EmbeddedResources resources(Mivo::platform::embeddedResourceTable());
    const auto table = resources.load("localizations/string");
    ASSERT_TRUE(table);
    EXPECT_NE(table->find("appname"), std::string::npos);
    EXPECT_NE(table->find("口渴的小树"), std::string::npos) << "UTF-8 text arrives intact";
    EXPECT_TRUE(resources.load("localizations/mivostring"));
    EXPECT_FALSE(resources.load("localizations/string.txt"));
    // A folder is no resource, even though paths below it are.
    EXPECT_FALSE(resources.load("localizations"));
    EXPECT_FALSE(resources.load("nothing/here"));
}

TEST(AppConfigTest, BuiltInSettingsAndOverrides) {
    Mivo::platform::AppConfig config = Mivo::platform::builtInConfig(Mivo::platform::embeddedResourceTable());
    EXPECT_EQ(config.get("application_id"), "com.example.thirstytree");
    // The port's colon belongs to the value.
    EXPECT_TRUE(config.assign("server_host=localhost:8443"));
    EXPECT_EQ(config.get("server_host"), "localhost:8443");
    // An empty value is stored, while an empty key or a text without '=' is refused.
    EXPECT_TRUE(config.assign("empty="));
    EXPECT_EQ(config.get("empty"), "");
    EXPECT_FALSE(config.assign("=x"));
    EXPECT_FALSE(config.assign("novalue"));

    Mivo::platform::AppConfig bad;
    std::string error;
    // Only a flat JSON object is taken: arrays, nested objects and broken text all fail.
    EXPECT_FALSE(bad.load("[1,2]", &error));
    EXPECT_FALSE(bad.load("{\"a\": {\"nested\": 1}}", &error));
    EXPECT_FALSE(bad.load("{not json", &error));
    EXPECT_TRUE(bad.values().empty()) << "a refused text changes nothing";
    EXPECT_TRUE(bad.load("{\"n\": 3, \"b\": true, \"s\": \"x\"}"));
    // Numbers and booleans are kept as their text.
    EXPECT_EQ(bad.get("n"), "3");
    EXPECT_EQ(bad.get("b"), "true");
}

}  // namespace
