/*
 * Checks the parameter list of an event: keys stay in the order they were added, a key is held
 * once, and an absent value differs from an empty text.
 */
#include "report/MIVOEventParams.h"

#include <gtest/gtest.h>

namespace {

using Mivo::MIVOEventParams;
using Str = std::optional<std::string>;
using Entries = std::vector<MIVOEventParams::Entry>;

TEST(MIVOEventParamsTest, KeysAreUniqueAndKeepTheOrderOfAdding) {
    MIVOEventParams p;
    EXPECT_TRUE(p.empty());
    EXPECT_TRUE(p.add("b", "1"));
    // Str() holds no value. The entry is still kept, so find returns it and its second has to be
    // checked before use.
    EXPECT_TRUE(p.add("a", Str()));
    EXPECT_TRUE(p.add("", ""));
    EXPECT_FALSE(p.add("b", "other")) << "a held key is refused";
    EXPECT_EQ(p.entries(), (Entries{{"b", "1"}, {"a", Str()}, {"", ""}}));

    p.set("b", "2");
    p.set("c", "3");
    EXPECT_EQ(p.entries(), (Entries{{"b", "2"}, {"a", Str()}, {"", ""}, {"c", "3"}})) << "set replaces in place";
    ASSERT_NE(p.find("a"), nullptr);
    EXPECT_FALSE(p.find("a")->second.has_value()) << "absent, not empty";
    EXPECT_EQ(p.find("zz"), nullptr);
    EXPECT_TRUE(p.contains(""));

    const MIVOEventParams listed{{"k", "first"}, {"j", "x"}, {"k", "second"}};
    EXPECT_EQ(listed.entries(), (Entries{{"k", "first"}, {"j", "x"}})) << "a repeated key in a list is left out";
}

}  // namespace
