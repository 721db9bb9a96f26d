/*
 * Carries calls both ways between the game and static methods of one Java class. Outgoing calls
 * get an environment for the current thread, look the method id up in a cache, turn their texts
 * into Java strings and clear whatever exception the host leaves behind. Incoming calls arrive in
 * two native functions registered by the constructor, which pass them to HostBridge. If the class
 * was not found, the object still works, but its calls do nothing and its queries give empty text.
 */
#include "shell/jni/JniHostBridge.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "shell/TextEncoding.h"

namespace {

// Longer texts are cut: no host text or server text is anywhere near it.
constexpr jsize kMaxTextUnits = 1 << 20;

// Detaches, when its thread ends, a thread that the bridge attached itself.
struct ThreadAttachment {
    // Stays null on a thread that was attached before the bridge saw it, so such a thread is never
    // detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment attachment;

// Gives the environment of the calling thread, attaching the thread if needed, or null when there
// is no virtual machine or it refuses. A JNIEnv belongs to its own thread, so callers ask again on
// each call and never store it.
JNIEnv* envForThisThread(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    // As a daemon: a worker still stuck in a read when the host shuts the
    // virtual machine down must not hold DestroyJavaVM up.
    if (state != JNI_EDETACHED || vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
    // Set only after a successful attach. Writing to the thread_local also brings it into being on
    // this thread, so its destructor runs at thread end.
    attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

// True (and the exception cleared) when the last JNI call left one pending.
bool clearedException(JNIEnv* env) {
    // Few JNI functions may be called while an exception is pending, so this has to run after
    // every call that can throw and before the next one.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Deletes the local references it holds when the call is over.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (jobject ref : refs_) env_->DeleteLocalRef(ref);
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    // Records the reference and hands it straight back, so a JNI call can be wrapped in place.
    // Null is passed through unrecorded, leaving the caller to test for it.
    template <typename T>
    T keep(T ref) {
        if (ref) refs_.push_back(ref);
        return ref;
    }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which differs from the
// standard form for characters beyond U+FFFF. Returns a local reference the caller must free, or
// null when the string could not be made.
jstring newJavaString(JNIEnv* env, const std::string& text) {
    const std::u16string units = shell::utf8ToUtf16(text);
    // Counted in UTF-16 units, not bytes. With 1048577 units the cut falls at 1048576; if the last
    // kept unit is a high surrogate, 1048575 remain.
    std::size_t kept = std::min<std::size_t>(units.size(), kMaxTextUnits);
    // A cut never splits a surrogate pair.
    if (kept < units.size() && kept > 0 && units[kept - 1] >= 0xD800 && units[kept - 1] <= 0xDBFF) --kept;
    const std::vector<jchar> chars(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(kept));
    jstring made = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
    if (clearedException(env)) return nullptr;
    return made;
}

// Runs on whichever thread the host calls from, so it touches no state of the bridge object.
void JNICALL nativePaymentCompleted(JNIEnv*, jclass, jint first, jint second) {
    // Nothing may unwind into the virtual machine.
    try {
        HostBridge::onPaymentCompleted(first, second);
    } catch (const std::exception& e) {
        std::printf("HostBridge: onPaymentCompleted failed: %s\n", e.what());
    } catch (...) {
        std::printf("HostBridge: onPaymentCompleted failed\n");
    }
}

void JNICALL nativeLoginFacebook(JNIEnv* env, jclass, jint result, jstring token) {
    try {
        // The token is copied into a std::string here because the jstring is valid only until this
        // native call returns.
        HostBridge::onLoginFacebook(result, GetJStringContent(env, token));
    } catch (const std::exception& e) {
        std::printf("HostBridge: onLoginFacebook failed: %s\n", e.what());
    } catch (...) {
        std::printf("HostBridge: onLoginFacebook failed\n");
    }
}

}  // namespace

std::string GetJStringContent(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = std::min(env->GetStringLength(text), kMaxTextUnits);
    const jchar* chars = env->GetStringChars(text, nullptr);
    // Null means the virtual machine could not provide the characters; the exception it raised
    // must be cleared before the caller goes on.
    if (!chars) {
        clearedException(env);
        return {};
    }
    // The Java characters are not null-terminated, so the length bounds the copy, which must be
    // made before the release.
    const std::u16string units(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    return shell::utf16ToUtf8(units);
}

JniHostBridge::JniHostBridge(JavaVM* vm, const std::string& hostClass) : vm_(vm) {
    JNIEnv* env = envForThisThread(vm_);
    if (!env) {
        std::printf("HostBridge: no Java environment on this thread\n");
        return;
    }
    LocalRefs refs(env);
    const jclass found = refs.keep(env->FindClass(hostClass.c_str()));
    if (clearedException(env) || !found) {
        std::printf("HostBridge: the host class %s was not found\n", hostClass.c_str());
        return;
    }
    // The local reference ends with this constructor and is bound to this thread; the global one
    // serves every thread and keeps the class from being unloaded.
    hostClass_ = static_cast<jclass>(env->NewGlobalRef(found));
    const JNINativeMethod natives[] = {
        {const_cast<char*>("onPaymentCompleted"), const_cast<char*>("(II)V"),
         reinterpret_cast<void*>(&nativePaymentCompleted)},
        {const_cast<char*>("onLoginFacebook"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&nativeLoginFacebook)},
    };
    // A failure here affects only the callbacks: hostClass_ stays set and outgoing calls go on
    // working.
    nativesRegistered_ = env->RegisterNatives(hostClass_, natives, 2) == JNI_OK;
    // The exception test stands first so that it always runs; the other way round, a failed
    // registration would skip it and leave the exception pending.
    if (clearedException(env) || !nativesRegistered_) {
        nativesRegistered_ = false;
        std::printf("HostBridge: %s does not declare the native callbacks\n", hostClass.c_str());
    }
}

JniHostBridge::~JniHostBridge() {
    if (!hostClass_) return;
    // The natives stay registered: the host class may hold natives of its own,
    // which unregistering would take away too, and ours stay harmless.
    if (JNIEnv* env = envForThisThread(vm_)) env->DeleteGlobalRef(hostClass_);
}

jmethodID JniHostBridge::findMethod(JNIEnv* env, const Method& method) const {
    // Name and signature together form the key, so overloads of one name get entries of their own.
    const std::string key = std::string(method.name) + method.signature;
    {
        std::lock_guard<std::mutex> hold(methodsLock_);
        const auto known = methods_.find(key);
        if (known != methods_.end()) return known->second;
    }
    // The host class is held by a global reference, so its method ids stay
    // valid; a missing method is remembered as missing and reported once.
    jmethodID id = env->GetStaticMethodID(hostClass_, method.name, method.signature);
    if (clearedException(env) || !id) {
        id = nullptr;
        std::printf("HostBridge: the host has no %s%s\n", method.name, method.signature);
    }
    // The lock is not held during the JNI lookup. Two threads may therefore look up the same
    // method at once; both get the same answer, and emplace keeps the first entry.
    std::lock_guard<std::mutex> hold(methodsLock_);
    methods_.emplace(key, id);
    return id;
}

std::string JniHostBridge::queryText(const Method& method, const std::vector<std::string>& texts) {
    JNIEnv* env = envForThisThread(vm_);
    if (!env || !hostClass_) return {};
    const jmethodID id = findMethod(env, method);
    if (!id) return {};
    LocalRefs refs(env);
    std::vector<jvalue> args(texts.size());
    // If a string cannot be made, the call is given up, and refs frees those already made.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!(args[i].l = refs.keep(newJavaString(env, texts[i])))) return {};
    const auto result = static_cast<jstring>(refs.keep(env->CallStaticObjectMethodA(hostClass_, id, args.data())));
    if (clearedException(env)) {
        std::printf("HostBridge: the host's %s failed\n", method.name);
        return {};
    }
    return GetJStringContent(env, result);
}

void JniHostBridge::callVoid(const Method& method, const std::vector<std::string>& texts,
                             const std::vector<int>& numbers) {
    JNIEnv* env = envForThisThread(vm_);
    if (!env || !hostClass_) return;
    const jmethodID id = findMethod(env, method);
    if (!id) return;
    LocalRefs refs(env);
    std::vector<jvalue> args(texts.size() + numbers.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!(args[i].l = refs.keep(newJavaString(env, texts[i])))) return;
    // Integers follow the texts, and the signature must list them in that order, as JNI does not
    // check arguments against it. For "(II)V" there are no texts, so the numbers fill args[0] and
    // args[1].
    for (std::size_t i = 0; i < numbers.size(); ++i) args[texts.size() + i].i = numbers[i];
    env->CallStaticVoidMethodA(hostClass_, id, args.data());
    if (clearedException(env)) std::printf("HostBridge: the host's %s failed\n", method.name);
}

namespace {
// JNI descriptors: parameter types stand in the brackets, the return type after them, and V means
// void. They must match the host's declarations exactly or the lookup fails.
const char kText[] = "()Ljava/lang/String;";
const char kTwoTexts[] = "(Ljava/lang/String;Ljava/lang/String;)V";
const char kOneText[] = "(Ljava/lang/String;)V";
}  // namespace

std::string JniHostBridge::getDeviceID() {
    return queryText({"getDeviceID", kText});
}
std::string JniHostBridge::getCPID() {
    return queryText({"getCPID", kText});
}
std::string JniHostBridge::getRechargeID() {
    return queryText({"getRechargeID", kText});
}
std::string JniHostBridge::getCountry() {
    return queryText({"getCountry", kText});
}
std::string JniHostBridge::getPackage() {
    return queryText({"getPackage", kText});
}

void JniHostBridge::sendSMS(const std::string& number, const std::string& text) {
    callVoid({"sendSMS", kTwoTexts}, {number, text});
}
void JniHostBridge::purchaseItem(const std::string& productCode, const std::string& username) {
    callVoid({"purchaseItem", kTwoTexts}, {productCode, username});
}
void JniHostBridge::showTopUp(int first, int second) {
    // The host's method is called recharge, not showTopUp.
    callVoid({"recharge", "(II)V"}, {}, {first, second});
}
void JniHostBridge::showToast(const std::string& text) {
    callVoid({"showToast", kOneText}, {text});
}
void JniHostBridge::openLink(const std::string& link) {
    callVoid({"openLink", kOneText}, {link});
}
void JniHostBridge::showDialogQuit() {
    callVoid({"quitGame", "()V"}, {});
}

std::string JniHostBridge::loadSecret(const std::string& name) {
    return queryText({"loadSecret", "(Ljava/lang/String;)Ljava/lang/String;"}, {name});
}
void JniHostBridge::saveSecret(const std::string& name, const std::string& value) {
    callVoid({"saveSecret", kTwoTexts}, {name, value});
}
