/*
 * Pins how AdvertManager converts between configuration texts and its numbers for ad types and
 * play models, with the fallback for unknown input.
 */
#include <gtest/gtest.h>

#include "advertisement/AdvertManager.h"

namespace Mivo::advertisement {

// Reaches the private converters.
struct AdvertManagerAccess {
    static int placeType(const std::string& t) { return AdvertManager::getPlaceTypeByConfig(t); }
    static int playModel(const std::string& m) { return AdvertManager::getPlayModelByConfig(m); }
};

namespace {

TEST(AdvertManagerTypesTest, TypeTextsAndConversions) {
    const std::vector<std::pair<int, std::string>> texts = {
        {1, "Splash"}, {2, "Banner"}, {3, "Interstitial"}, {4, "UnknowType"}, {5, "RewardVideo"},
        {6, "FullVideo"}, {0, "UnknowType"}, {7, "UnknowType"}, {-1, "UnknowType"}};
    for (const auto& [type, text] : texts) EXPECT_EQ(AdvertManager::getAdTtypeString(type), text) << type;

    // The match is exact in case and spacing: "banner" and "Interstitial " with its trailing space
    // both fall back to 1, the number of Splash.
    const std::vector<std::pair<std::string, int>> places = {
        {"Banner", 2}, {"Interstitial", 3}, {"RewardVideo", 5}, {"FullVideo", 6}, {"Splash", 1},
        {"banner", 1}, {"UnknowType", 1}, {"", 1}, {"Interstitial ", 1}};
    for (const auto& [text, type] : places) EXPECT_EQ(AdvertManagerAccess::placeType(text), type) << text;

    // Unknown text falls back to 0, the number of Priority, so a lower-case "rotate" gives a valid
    // model but not the rotating one.
    const std::vector<std::pair<std::string, int>> models = {
        {"Priority", 0}, {"Rotate", 1}, {"Random", 2}, {"rotate", 0}, {"RANDOM", 0}, {"", 0}};
    for (const auto& [text, model] : models) EXPECT_EQ(AdvertManagerAccess::playModel(text), model) << text;
}

}  // namespace
}  // namespace Mivo::advertisement
