/*
 * Calls static Java methods through JNI. The lookup turns a dotted name into a global class
 * reference and wraps it in an object; a call on that object gets the current thread's
 * environment, finds the method ID, converts the arguments and invokes the method. A failed lookup
 * still yields an object, but with a null class, so its calls log an error and do nothing else.
 * Pending exceptions are cleared before further JNI work, since few JNI functions may run while
 * one is pending.
 */
#include <mivo/platform/host/JniHostBridge.h>

#include <algorithm>
#include <map>
#include <vector>

#include <mivo/platform/core/Log.h>
#include <mivo/platform/host/Utf16.h>

namespace Mivo::platform::host {
namespace {

// A JNIEnv belongs to one thread, so it is asked for on each use and not stored. Only
// JNI_EDETACHED leads to attaching; any other failure, such as an unsupported version, gives null,
// as a null VM does.
JNIEnv* envOfThisThread(JavaVM* vm) {
    if (vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
    // two branches.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    return env;
}

std::string javaString(JNIEnv* env, jstring s) {
    if (s == nullptr) return "null";
    const jsize length = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (env->ExceptionCheck() || chars == nullptr) {
        env->ExceptionClear();
        return "?";
    }
    // The length comes from GetStringLength because the characters need not end in NUL. They are
    // copied out so that they can be released before the conversion.
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    std::copy(chars, chars + length, text.begin());
    env->ReleaseStringChars(s, chars);
    return utf16ToUtf8(text);
}

// Takes the pending exception off the thread and describes it: its toString().
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the exception is examined, as the calls below must not run with one pending;
    // the local reference in `thrown` keeps the object usable.
    env->ExceptionClear();
    if (thrown == nullptr) return "unknown failure";
    std::string text = "an exception that cannot describe itself";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls != nullptr ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        toString = nullptr;
    }
    if (toString != nullptr) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString() is Java code and may throw too. That second exception is dropped and the
        // default text stays, so describing a failure leaves nothing pending.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described != nullptr) {
            text = javaString(env, described);
        }
        if (described != nullptr) env->DeleteLocalRef(described);
    }
    if (cls != nullptr) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    return text;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // NewString takes a length, so a NUL inside the text does not end it. Null means failure,
    // usually with an exception pending, which the caller must handle.
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

class JniClass final : public HostClass {
public:
    JniClass(JavaVM* vm, std::string name, jclass global) : m_vm(vm), m_name(std::move(name)), m_class(global) {}

    ~JniClass() override {
        // This test comes before m_vm is used: a bridge with a null VM makes objects whose class
        // is null as well. Unlike a call, destruction does not attach the thread, so the reference
        // is deleted only on a thread already attached.
        if (m_class == nullptr) return;
        JNIEnv* env = nullptr;
        if (m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) env->DeleteGlobalRef(m_class);
    }
    JniClass(const JniClass&) = delete;
    JniClass& operator=(const JniClass&) = delete;

    const std::string& name() const override { return m_name; }

    void callStatic(const std::string& method, const std::vector<HostArg>& args) override {
        if (m_class == nullptr) {
            log(LogLevel::Error, "host call " + m_name + "." + method + " not made: the class was not found");
            return;
        }
        JNIEnv* env = envOfThisThread(m_vm);
        if (env == nullptr) {
            log(LogLevel::Error, "host call " + m_name + "." + method + " not made: no JNI environment on this thread");
            return;
        }
        const std::string signature = methodSignature(args);
        const jmethodID id = methodId(env, method, signature);
        if (id == nullptr) return;

        // One jvalue for each argument, in order, as the array form of the call expects; its
        // length is known only at run time.
        std::vector<jvalue> values(args.size());
        std::vector<jobject> locals;
        // Room for the case where each argument is a string, so push_back cannot fail between
        // making a reference and recording it.
        locals.reserve(args.size());
        bool ready = true;
        for (std::size_t i = 0; i < args.size() && ready; ++i) {
            if (const auto* n = std::get_if<std::int32_t>(&args[i])) {
                values[i].i = static_cast<jint>(*n);
            } else if (const auto* s = std::get_if<std::optional<std::string>>(&args[i]); s != nullptr && s->has_value()) {
                jstring js = newJavaString(env, **s);
                if (js != nullptr) locals.push_back(js);
                // A failed string stops the loop and the call is skipped, but the strings made
                // before it are still deleted below.
                if (env->ExceptionCheck() || js == nullptr) {
                    log(LogLevel::Error, "host call " + m_name + "." + method + " not made: " + takeException(env));
                    ready = false;
                }
                values[i].l = js;
            } else {
                values[i].l = nullptr;
            }
        }
        if (ready) {
            env->CallStaticVoidMethodA(m_class, id, values.data());
            if (env->ExceptionCheck())
                log(LogLevel::Error, "host call " + m_name + "." + method + " threw " + takeException(env));
        }
        // DeleteLocalRef runs on success and failure alike. A native thread that stays attached
        // has no return to Java that would free these references.
        for (jobject local : locals) env->DeleteLocalRef(local);
    }

private:
    // The key joins name and signature, so overloads are kept apart: `show` with "(I)V" is stored
    // as "show(I)V". Only successes are stored; a missing method is looked up and logged again on
    // each call. The IDs stay valid because the global reference keeps the class from being
    // unloaded.
    jmethodID methodId(JNIEnv* env, const std::string& method, const std::string& signature) {
        const std::string key = method + signature;
        if (auto it = m_methods.find(key); it != m_methods.end()) return it->second;
        const jmethodID id = env->GetStaticMethodID(m_class, method.c_str(), signature.c_str());
        if (env->ExceptionCheck() || id == nullptr) {
            const std::string why = env->ExceptionCheck() ? takeException(env) : std::string("not found");
            log(LogLevel::Error, "host method " + m_name + "." + method + signature + " not found: " + why);
            return nullptr;
        }
        m_methods.emplace(key, id);
        return id;
    }

    JavaVM* m_vm;
    std::string m_name;
    jclass m_class;  // a global reference, or null when the class was not found
    std::map<std::string, jmethodID, std::less<>> m_methods;
};

}  // namespace

JniHostBridge::JniHostBridge(JavaVM* vm) : m_vm(vm) {}

std::shared_ptr<HostClass> JniHostBridge::findClass(const std::string& fullName) {
    JNIEnv* env = envOfThisThread(m_vm);
    if (env == nullptr) {
        log(LogLevel::Error, "host class " + fullName + " not found: no JNI environment on this thread");
        return std::make_shared<JniClass>(m_vm, fullName, nullptr);
    }
    std::string binaryName = fullName;
    // FindClass wants slashes: "com.example.Host" becomes "com/example/Host". Log lines and the
    // returned object keep the dotted form.
    std::replace(binaryName.begin(), binaryName.end(), '.', '/');
    jclass local = env->FindClass(binaryName.c_str());
    if (env->ExceptionCheck() || local == nullptr) {
        const std::string why = env->ExceptionCheck() ? takeException(env) : std::string("not found");
        log(LogLevel::Error, "host class " + fullName + " not found: " + why);
        return std::make_shared<JniClass>(m_vm, fullName, nullptr);
    }
    // A local reference would end with this native frame and is bound to this thread, while the
    // returned object may outlive both.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    // Noted before the local reference is deleted. The exception itself stays pending until the
    // log line below takes it, which is allowed because DeleteLocalRef may be called in that
    // state.
    const bool failed = env->ExceptionCheck() || global == nullptr;
    env->DeleteLocalRef(local);
    if (failed) {
        log(LogLevel::Error, "host class " + fullName + " not kept: " +
                                 (env->ExceptionCheck() ? takeException(env) : std::string("out of global references")));
    }
    return std::make_shared<JniClass>(m_vm, fullName, global);
}

}  // namespace Mivo::platform::host
