#pragma once

#include <string>

#include <mivo/MIVOUtil.h>

namespace Mivo::advertisement {

// The tag of the advertisement manager's log lines (AdvertManager.cpp, AdvertManager_Sequences.cpp).
inline const std::string kAdvertManagerLogTag = "AdvertManager";

inline void advertManagerLog(int type, const std::string& message) {
    MIVOUtil::MIVOLog(type, kAdvertManagerLogTag, message);
}

}  // namespace Mivo::advertisement
