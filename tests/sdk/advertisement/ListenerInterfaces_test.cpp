// The three listener interfaces stand on their own headers and are pure interfaces.
#include <gtest/gtest.h>

#include <type_traits>

#include <mivo/advertisement/AdvertControllerListener.h>
#include <mivo/advertisement/AdvertListener.h>
#include <mivo/advertisement/MIVOAdvertListener.h>

namespace {

using namespace Mivo::advertisement;

static_assert(std::is_abstract_v<AdvertControllerListener> && std::has_virtual_destructor_v<AdvertControllerListener>);
static_assert(std::is_abstract_v<AdvertListener> && std::has_virtual_destructor_v<AdvertListener>);
static_assert(std::is_abstract_v<MIVOAdvertListener> && std::has_virtual_destructor_v<MIVOAdvertListener>);

// An absent error is passed on as absent, not as an empty text.
TEST(ListenerInterfacesTest, AnAbsentErrorReachesAGameListenerAsAbsent) {
    struct Game final : AdvertListener {
        std::optional<std::string> error = "unset";
        void onAdLoaded(int, const std::string&) override {}
        void onAdShowed(int, const std::string&) override {}
        void onAdClicked(int, const std::string&) override {}
        void onAdRewarded(int, const std::string&) override {}
        void onAdError(int, const std::string&, const std::optional<std::string>& e) override { error = e; }
        void onAdFinished(int, const std::string&) override {}
    } game;
    AdvertListener& listener = game;
    listener.onAdError(3, "levelend_it", std::nullopt);
    EXPECT_FALSE(game.error.has_value());
}

}  // namespace
