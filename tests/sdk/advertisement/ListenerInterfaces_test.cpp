// The three listener interfaces stand on their own headers and are pure interfaces; what
// passes through them keeps an absent error absent.
#include <gtest/gtest.h>

#include <type_traits>

#include "advertisement/AdvertControllerListener.h"
#include <mivo/advertisement/AdvertListener.h>
#include "advertisement/AdvertBaseController.h"
#include <mivo/advertisement/MIVOAdvertListener.h>
#include "tests/sdk/advertisement/ControllerRig.h"
#include "tests/support/TestServices.h"

namespace {

using namespace Mivo::advertisement;

class ListenerInterfacesTest : public testsupport::ServicesFixture {};

static_assert(std::is_abstract_v<AdvertControllerListener> && std::has_virtual_destructor_v<AdvertControllerListener>);
static_assert(std::is_abstract_v<AdvertListener> && std::has_virtual_destructor_v<AdvertListener>);
static_assert(std::is_abstract_v<MIVOAdvertListener> && std::has_virtual_destructor_v<MIVOAdvertListener>);

// An absent error is passed on as absent, not as an empty text: from the network's
// controller to its listener, and into no "event-value" of the analytics event.
class ErrorController final : public AdvertBaseController {
public:
    using AdvertBaseController::AdvertBaseController;
    void networkError(const std::optional<std::string>& e) { baseOnError(e); }
};

TEST_F(ListenerInterfacesTest, AnAbsentErrorReachesTheControllersListenerAsAbsent) {
    const Mivo::Json cfg = {{"adid", "u1"}, {"loadSecond", 0}, {"showTimes", 0}};
    ErrorController c(cfg, "app", "desc", false);
    auto heard = std::make_shared<controllertest::RecordingPlacement>();
    c.load(nullptr, heard);
    m_host->clear();
    c.networkError(std::nullopt);
    c.networkError(std::string());
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"error <absent>", "error "}));
    const auto calls = m_host->callsTo("reportEvent");
    ASSERT_EQ(calls.size(), 2u);
    const auto params = [&](std::size_t i) { return std::get<std::optional<std::string>>(calls[i].args[3]).value_or(""); };
    EXPECT_EQ(params(0).find("event-value"), std::string::npos) << params(0);
    EXPECT_NE(params(1).find("|event-value,"), std::string::npos) << "an empty error is still a value: " << params(1);
}

}  // namespace
