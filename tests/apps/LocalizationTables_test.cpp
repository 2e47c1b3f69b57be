#include "apps/wiring/LocalizationTables.h"

#include <gtest/gtest.h>

#include <fstream>

#include <mivo/MIVOLocalization.h>
#include <mivo/platform/core/Services.h>
#include "sdk/testing/ResetProcessState.h"
#include "tests/support/TestServices.h"

namespace {

class LocalizationTablesTest : public testsupport::ServicesFixture {
protected:
    std::filesystem::path write(const char* name, const std::string& text) {
        std::ofstream(m_dir / name, std::ios::binary) << text;
        return m_dir / name;
    }
    void use(const Mivo::platform::AppConfig& config) {
        services().resources = apps::withLocalizationTables(services().resources, config);
        Mivo::testing::resetProcessState();
    }
};

// A translator's table is read from its file in place of the built-in one; the other
// table stays; a file that cannot be read leaves the built-in one, with a line naming it.
TEST_F(LocalizationTablesTest, TablesComeFromTheFilesTheSettingsName) {
    m_resources->set("localizations/mivostring", "Privacy | Privacy | 隐私\n");
    m_resources->set("localizations/string", "appname | Built In | 内置\n");
    const auto game = write("game.txt", "appname | From File | 文件\n");

    Mivo::platform::AppConfig config;
    use(config);
    EXPECT_EQ(services().resources, m_resources) << "no setting: the resources as they are";
    EXPECT_EQ(Mivo::MIVOLocalization::getString("appname"), "Built In");

    config.set(apps::kGameTableSetting, game.string());
    use(config);
    EXPECT_EQ(Mivo::MIVOLocalization::getString("appname"), "From File");
    EXPECT_EQ(Mivo::MIVOLocalization::getString("Privacy"), "Privacy");

    // Set again, the tables replace the earlier files instead of stacking on them.
    config.set(apps::kGameTableSetting, (m_dir / "missing.txt").string());
    use(config);
    EXPECT_EQ(Mivo::MIVOLocalization::getString("appname"), "Built In");
    EXPECT_TRUE(log().containsFragment("resource localizations/string: cannot read " + (m_dir / "missing.txt").string() +
                                       "; the built-in one serves"));

    use(Mivo::platform::AppConfig{});
    EXPECT_EQ(services().resources, m_resources) << "no setting any more: the built-in resources again";
}

TEST(AppSettingsTest, OnlyKnownKeysAreTakenFromACommandLine) {
    Mivo::platform::AppConfig config;
    config.set("application_id", "x");
    std::string error;
    EXPECT_TRUE(config.assignKnown("server_host=localhost:8443", &error)) << error;
    EXPECT_TRUE(config.assignKnown("localization_game_table=t.txt", &error)) << error;
    EXPECT_TRUE(config.assignKnown("application_id=y", &error)) << "a key the built-in settings hold";
    EXPECT_FALSE(config.assignKnown("sever_host=localhost", &error));
    EXPECT_EQ(error, "no setting \"sever_host\" (docs/settings.md lists them)");
    EXPECT_FALSE(config.assignKnown("novalue", &error));
    EXPECT_FALSE(config.get("sever_host"));
}

// Every key the settings' documentation lists can be given on a command line, none that it
// only defaults (unset ones included).
TEST(AppSettingsTest, EveryDocumentedKeyIsTakenFromACommandLine) {
    std::ifstream doc(std::filesystem::path(WATERTREE_SOURCE_DIR) / "docs" / "settings.md");
    ASSERT_TRUE(doc) << "docs/settings.md";
    std::size_t keys = 0;
    for (std::string line; std::getline(doc, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (std::size_t at = first.find('`'); at != std::string::npos; at = first.find('`', at + 1)) {
            const std::size_t end = first.find('`', at + 1);
            const std::string key = first.substr(at + 1, end - at - 1);
            Mivo::platform::AppConfig config;
            std::string error;
            EXPECT_TRUE(config.assignKnown(key + "=1", &error)) << error;
            ++keys;
            at = end;
        }
    }
    EXPECT_GE(keys, 20u) << "the table of docs/settings.md was read";
}

}  // namespace
