#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/host/HostBridge.h"

namespace Mivo {

namespace testing {
void resetProcessState();
}

// The SDK's static facade, the one class a game talks to. All its state is static and
// lives for the whole process. The class is laid out in one section per concern, each
// with its own source file (MIVOManager_<Concern>.cpp):
//   Host SDK      MIVOManager_Host.cpp   the host SDK's class and the calls only it makes
class MIVOManager {
public:
    MIVOManager() = default;

private:
    friend void testing::resetProcessState();

    static inline const std::string TAG = "MIVOManager adver";

    // ------------------------------------------------------------------ Host SDK
public:
    // The host SDK's class, found on first use and kept for the life of the process.
    static platform::host::HostClass& AJClass();
    // Hands the run count to the host's "setAppRunCount"; nothing else, no log line.
    static void setAppRunCount(int appRunCount);
    // Asks the host to quit ("Quit"), naming the scene object that asks; nothing else.
    static void CallQuit(const std::optional<std::string>& objectName);

private:
    static inline const std::string javaClassName = "com.quillo.tarvel.QLOInterfManager";
    static inline std::shared_ptr<platform::host::HostClass> m_AJClass;
};

}  // namespace Mivo
