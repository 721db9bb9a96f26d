// The host bridge backend for a host application in a Java virtual machine.
// Each operation looks its static method up by name and JNI signature on the
// host class, converts texts to and from UTF-8 (only valid text reaches the
// host: broken bytes become U+FFFD), and deletes the local references it made.
// A missing method makes a call do nothing and a query return empty text
// (and is reported once); an exception the host throws is cleared. A thread
// that is not yet attached to the JVM (a worker) is attached, as a daemon,
// on its first call and detached when it ends.
// The constructor also registers the two native callbacks, onPaymentCompleted
// (int, int) and onLoginFacebook (int, String), on the host class; they hand
// their call to HostBridge, which posts it to the engine thread.
//
// Host methods, all static on the host class:
//   String getDeviceID() / getCPID() / getRechargeID() / getCountry() / getPackage()
//   void sendSMS(String, String), purchaseItem(String, String), recharge(int, int),
//        showToast(String), openLink(String), quitGame()
//   String loadSecret(String), void saveSecret(String, String)  (protected storage)
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "shell/HostBridge.h"

// A Java string as UTF-8; a null string gives empty text.
std::string GetJStringContent(JNIEnv* env, jstring text);

class JniHostBridge : public HostBridgeBackend {
public:
    // Call on a thread that sees the host's classes (the one that loaded the
    // game, e.g. in JNI_OnLoad): the class is looked up once, here, since a
    // worker thread's class loader may not find it. The class name uses
    // slashes, e.g. "org/fishtable/host/HostBridge".
    JniHostBridge(JavaVM* vm, const std::string& hostClass);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    bool hasHostClass() const { return hostClass_ != nullptr; }
    bool nativesRegistered() const { return nativesRegistered_; }

    std::string getDeviceID() override;
    std::string getCPID() override;
    std::string getRechargeID() override;
    std::string getCountry() override;
    std::string getPackage() override;
    void sendSMS(const std::string& number, const std::string& text) override;
    void purchaseItem(const std::string& productCode, const std::string& username) override;
    void showTopUp(int first, int second) override;
    void showToast(const std::string& text) override;
    void openLink(const std::string& link) override;
    void showDialogQuit() override;
    std::string loadSecret(const std::string& name) override;
    void saveSecret(const std::string& name, const std::string& value) override;

private:
    struct Method {
        const char* name;
        const char* signature;
    };

    // Calls a static method with texts and then integers as arguments.
    std::string queryText(const Method& method, const std::vector<std::string>& texts = {});
    void callVoid(const Method& method, const std::vector<std::string>& texts, const std::vector<int>& numbers = {});
    jmethodID findMethod(JNIEnv* env, const Method& method) const;

    JavaVM* vm_;
    jclass hostClass_ = nullptr;  // a global reference
    mutable std::mutex methodsLock_;
    // Guarded by methodsLock_: every method looked up so far, null when the host lacks it.
    mutable std::map<std::string, jmethodID> methods_;
    bool nativesRegistered_ = false;
};
