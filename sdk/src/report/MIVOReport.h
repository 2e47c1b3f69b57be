#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mivo/platform/host/HostBridge.h>
#include "manager/StateOwners.h"
#include "report/MIVOEventParams.h"

namespace Mivo {

// The SDK's analytics reporter, a static class. Every event goes out at once, through
// the host SDK's "reportEvent", as one text:
//   "reporter,unity" then "|" key "," value for each pair in order
// (an absent value adds nothing after its comma; nothing is escaped).
class MIVOReport {
public:
    MIVOReport() = default;

    static inline const std::string VD_UMENG = "umeng";
    static inline const std::string EVENTNAME_STARTBUTTONDOWN = "StartButtonDown";
    static inline const std::string EVENTNAME_LEVELBUTTONDOWN = "LevelButtonDown";
    static inline const std::string EVENTNAME_ADEVENT = "ADEVENT";
    static inline const std::string EVENTNAME_ADSHOW = "ADSHOW";
    static inline const std::string LEVEL_STATUS_ENTER = "0";
    static inline const std::string LEVEL_STATUS_WIN = "1";
    static inline const std::string LEVEL_STATUS_LOST = "-1";
    static constexpr int VIRCOIN_CHANNEL_REWARDVIDEO = 2;

    // Logs "reportEvent name <name> param <text>" and hands the event to the host.
    // A null set sends "reporter,unity" alone. The set is only read.
    static void reportEvent(const std::string& eventName, const MIVOEventParams* eventParam = nullptr);
    static void reportEvent(const std::string& eventName, const MIVOEventParams& eventParam);

    // Adds "RunCount" = the run counter after the caller's pairs (so the caller's set
    // changes) and sends. A set that already holds "RunCount" keeps its own pair and
    // value, gets no second one, and is sent so, with an error line.
    static void reportEventWithRunCount(const std::string& eventName, MIVOEventParams* eventParam = nullptr);
    static void reportEventWithRunCount(const std::string& eventName, MIVOEventParams& eventParam);

    // "um_plus_game_level": game_level, game_status, game_duration, game_user_level.
    static void reportLevel(const std::optional<std::string>& level, const std::optional<std::string>& status,
                            const std::optional<std::string>& duration, const std::optional<std::string>& user_level);
    // "um_plus_game_pay": game_cash, game_source, game_coin, game_item, game_amount, game_level, game_user_level.
    static void reportPay(int cash, int source, int coin, const std::optional<std::string>& item, int amount,
                          const std::optional<std::string>& level, const std::optional<std::string>& user_level);
    // "um_plus_game_buy": game_item, game_amount, game_coin, game_level, game_user_level.
    static void reportBuy(const std::optional<std::string>& item, int amount, const std::optional<std::string>& coin,
                          const std::optional<std::string>& level, const std::optional<std::string>& user_level);
    // "um_plus_game_use": the pairs of reportBuy.
    static void reportUse(const std::optional<std::string>& item, int amount, const std::optional<std::string>& coin,
                          const std::optional<std::string>& level, const std::optional<std::string>& user_level);
    // "um_plus_game_bonus": game_bonus_source, game_coin, game_level, game_user_level.
    static void reportBouns(int source, int coin, const std::optional<std::string>& level,
                            const std::optional<std::string>& user_level);

private:
    friend void testing::resetProcessState();
    friend void manager::release();  // shutdown

    static std::string paramText(const MIVOEventParams* eventParam);

    static Mivo::platform::host::HostClass& hostClass();

    static inline const std::string TAG = "MIVOUnityReport";
    static inline const std::string javaClassName = "com.quillo.tarvel.QLOInterfManager";
    // Made on the first event and kept for the life of the process.
    static inline std::shared_ptr<Mivo::platform::host::HostClass> m_AJClass;
};

}  // namespace Mivo
