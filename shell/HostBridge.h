// The bridge to the host application: device facts, SMS and in-app payment,
// toasts, links, the quit dialog and the host's top-up screen, plus the two
// results the host reports back (a finished payment, a finished social
// login). Game code calls the static operations; the launch installs the
// backend of its platform (JNI on a phone, the desktop one otherwise). With no
// backend, or when the host lacks an operation, a call does nothing and a
// query returns empty text. Any thread may call: workers ask for the device id.
#pragma once

#include <functional>
#include <memory>
#include <string>

// What a platform's host must provide. Texts are UTF-8 both ways.
class HostBridgeBackend {
public:
    virtual ~HostBridgeBackend() = default;

    virtual std::string getDeviceID() = 0;
    virtual std::string getCPID() = 0;
    virtual std::string getRechargeID() = 0;
    virtual std::string getCountry() = 0;
    virtual std::string getPackage() = 0;
    virtual void sendSMS(const std::string& number, const std::string& text) = 0;
    virtual void purchaseItem(const std::string& productCode, const std::string& username) = 0;
    virtual void showTopUp(int first, int second) = 0;
    virtual void showToast(const std::string& text) = 0;
    virtual void openLink(const std::string& link) = 0;
    virtual void showDialogQuit() = 0;
    // The host's protected storage, for the remembered password. An empty
    // value erases the entry.
    virtual std::string loadSecret(const std::string& name) = 0;
    virtual void saveSecret(const std::string& name, const std::string& value) = 0;
};

class HostBridge {
public:
    // Runs a task on the engine thread at its next step.
    using Poster = std::function<void(std::function<void()>)>;
    // The runtime points these at the running scene's operations.
    struct Handlers {
        std::function<void(int, int)> paymentCompleted;
        std::function<void(int, const std::string&)> loginFacebook;
    };

    static void install(std::shared_ptr<HostBridgeBackend> backend);
    static void setPoster(Poster poster);
    static void setHandlers(Handlers handlers);

    static std::string getDeviceID();
    static std::string getCPID();
    static std::string getRechargeID();
    static std::string getCountry();
    static std::string getPackage();
    static void sendSMS(const std::string& number, const std::string& text);
    static void purchaseItem(const std::string& productCode, const std::string& username);
    static void showTopUp(int first, int second);
    static void showToast(const std::string& text);
    static void openLink(const std::string& link);
    static void showDialogQuit();
    static std::string loadSecret(const std::string& name);
    static void saveSecret(const std::string& name, const std::string& value);

    // From the host, on any thread: handed to the engine thread, where the
    // handler runs. Dropped with a line on standard output when no poster is
    // set, since a host thread must never reach a scene directly.
    static void onPaymentCompleted(int first, int second);
    static void onLoginFacebook(int result, const std::string& token);

private:
    static std::shared_ptr<HostBridgeBackend> backend();
    static void post(const char* what, std::function<void(const Handlers&)> call);
};
