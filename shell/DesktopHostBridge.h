// The host bridge of the desktop build, where no phone host exists: a stable
// random device id kept in the user's data folder, the partner and device
// facts from the game configuration, SMS, purchases, links and the top-up
// screen written as lines on standard output, toasts and the quit dialog
// through hooks the desktop app gives (the app asks the player, and quits
// only on yes), secrets in a DesktopSecretStore.
#pragma once

#include <functional>
#include <string>

#include "shell/DesktopSecretStore.h"
#include "shell/GameConfig.h"
#include "shell/HostBridge.h"

struct DesktopHostHooks {
    std::function<void(const std::string&)> showToast;  // printed when unset
    std::function<void()> askQuit;                      // shows the quit dialog
};

class DesktopHostBridge : public HostBridgeBackend {
public:
    static constexpr char kDeviceIdFileName[] = "device-id";

    // Reads the device id from the data folder, creating it on the first run.
    DesktopHostBridge(const std::string& dataFolder, const GameConfig& config, DesktopHostHooks hooks);

    std::string getDeviceID() override { return deviceId_; }
    std::string getCPID() override { return config_.cpid(); }
    std::string getRechargeID() override { return config_.rechargeId(); }
    std::string getCountry() override { return config_.country(); }
    std::string getPackage() override { return config_.package(); }
    void sendSMS(const std::string& number, const std::string& text) override;
    void purchaseItem(const std::string& productCode, const std::string& username) override;
    void showTopUp(int first, int second) override;
    void showToast(const std::string& text) override;
    void openLink(const std::string& link) override;
    void showDialogQuit() override;
    std::string loadSecret(const std::string& name) override { return secrets_.load(name); }
    void saveSecret(const std::string& name, const std::string& value) override { secrets_.save(name, value); }

private:
    GameConfig config_;
    DesktopHostHooks hooks_;
    DesktopSecretStore secrets_;
    std::string deviceId_;
};
