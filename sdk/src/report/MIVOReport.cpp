#include "report/MIVOReport.h"

#include <mivo/platform/core/Services.h>
#include "host/MIVOHostCalls.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {
namespace {

const std::string kRunCount = "RunCount";

std::optional<std::string> text(int value) { return std::to_string(value); }

// The pairs of a purchase with coins and of a use of an item.
MIVOEventParams itemParams(const std::optional<std::string>& item, int amount, const std::optional<std::string>& coin,
                           const std::optional<std::string>& level, const std::optional<std::string>& user_level) {
    MIVOEventParams p;
    p.add("game_item", item);
    p.add("game_amount", text(amount));
    p.add("game_coin", coin);
    p.add("game_level", level);
    p.add("game_user_level", user_level);
    return p;
}

}  // namespace

Mivo::platform::host::HostClass& MIVOReport::hostClass() {
    if (!m_AJClass) m_AJClass = Mivo::platform::services().host->findClass(javaClassName);
    return *m_AJClass;
}

std::string MIVOReport::paramText(const MIVOEventParams* eventParam) {
    std::string out = "reporter,unity";
    if (eventParam == nullptr) return out;
    for (const auto& [key, value] : *eventParam) {
        out.append("|").append(key).append(",");
        if (value) out.append(*value);
    }
    return out;
}

void MIVOReport::reportEvent(const std::string& eventName, const MIVOEventParams* eventParam) {
    const std::string param = paramText(eventParam);
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG, "reportEvent name " + eventName + " param " + param);
    // Sent unchanged all the same (hosts of old read the text so), but the host splits the
    // text at these separators: the developer learns which value it will read wrong.
    if (eventParam != nullptr) {
        for (const auto& [key, value] : *eventParam) {
            if (value && value->find_first_of("|,") != std::string::npos)
                MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_WARNING, TAG,
                                  "reportEvent name " + eventName + " value of " + key +
                                      " holds \"|\" or \",\", which the host reads as separators: sent unchanged");
        }
    }
    MIVOHostCalls::reportEvent(hostClass(), VD_UMENG, eventName, param);
}

void MIVOReport::reportEvent(const std::string& eventName, const MIVOEventParams& eventParam) {
    reportEvent(eventName, &eventParam);
}

void MIVOReport::reportEventWithRunCount(const std::string& eventName, MIVOEventParams* eventParam) {
    MIVOEventParams fresh;
    MIVOEventParams& set = eventParam != nullptr ? *eventParam : fresh;
    const int runCount = MIVOUtil::AppRunCount();
    if (!set.add(kRunCount, std::to_string(runCount))) {
        // Keys are unique and the reporter never replaces a caller's value: the event
        // goes out as the caller built it, and the developer learns of the clash.
        const auto* held = set.find(kRunCount);
        MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_ERROR, TAG,
                          "reportEventWithRunCount name " + eventName + " param already holds RunCount " +
                              held->second.value_or("") + ", run count " + std::to_string(runCount) + " not added");
    }
    reportEvent(eventName, &set);
}

void MIVOReport::reportEventWithRunCount(const std::string& eventName, MIVOEventParams& eventParam) {
    reportEventWithRunCount(eventName, &eventParam);
}

void MIVOReport::reportLevel(const std::optional<std::string>& level, const std::optional<std::string>& status,
                             const std::optional<std::string>& duration, const std::optional<std::string>& user_level) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "reportLevel level " + level.value_or("") + " status " + status.value_or("") + " duration " +
                          duration.value_or("") + " user_level " + user_level.value_or(""));
    MIVOEventParams p;
    p.add("game_level", level);
    p.add("game_status", status);
    p.add("game_duration", duration);
    p.add("game_user_level", user_level);
    reportEvent("um_plus_game_level", &p);
}

void MIVOReport::reportPay(int cash, int source, int coin, const std::optional<std::string>& item, int amount,
                           const std::optional<std::string>& level, const std::optional<std::string>& user_level) {
    MIVOEventParams p;
    p.add("game_cash", text(cash));
    p.add("game_source", text(source));
    p.add("game_coin", text(coin));
    p.add("game_item", item);
    p.add("game_amount", text(amount));
    p.add("game_level", level);
    p.add("game_user_level", user_level);
    reportEvent("um_plus_game_pay", &p);
}

void MIVOReport::reportBuy(const std::optional<std::string>& item, int amount, const std::optional<std::string>& coin,
                           const std::optional<std::string>& level, const std::optional<std::string>& user_level) {
    reportEvent("um_plus_game_buy", itemParams(item, amount, coin, level, user_level));
}

void MIVOReport::reportUse(const std::optional<std::string>& item, int amount, const std::optional<std::string>& coin,
                           const std::optional<std::string>& level, const std::optional<std::string>& user_level) {
    reportEvent("um_plus_game_use", itemParams(item, amount, coin, level, user_level));
}

void MIVOReport::reportBouns(int source, int coin, const std::optional<std::string>& level,
                             const std::optional<std::string>& user_level) {
    MIVOEventParams p;
    p.add("game_bonus_source", text(source));
    p.add("game_coin", text(coin));
    p.add("game_level", level);
    p.add("game_user_level", user_level);
    reportEvent("um_plus_game_bonus", &p);
}

}  // namespace Mivo
