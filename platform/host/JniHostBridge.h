#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include <mivo/platform/host/HostBridge.h>

namespace Mivo::platform::host {

// The phone's host: static methods of Java classes, called through JNI.
//
// Strings go over as UTF-16 (NewString), never through JNI's modified UTF-8, so
// Chinese text, NUL and code points beyond U+FFFF arrive intact. An absent string
// or a null object is passed as a null reference. Every local reference is deleted
// before a call returns. A missing class or method, or an exception thrown by the
// host method, becomes an error line on the platform log and is cleared: nothing is
// left pending and nothing is thrown to the caller.
//
// Calls are made on the thread that calls (the main thread); a thread the VM does not
// know yet is attached on its first call.
class JniHostBridge final : public HostBridge {
public:
    explicit JniHostBridge(JavaVM* vm);

    // Looks the class up now; on a phone call this where the app's class loader is
    // reachable (the main thread, or JNI_OnLoad).
    std::shared_ptr<HostClass> findClass(const std::string& fullName) override;

private:
    JavaVM* m_vm;
};

}  // namespace Mivo::platform::host
