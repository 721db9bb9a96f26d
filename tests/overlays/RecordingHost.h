// A host bridge backend that records the SMS and purchases the game asks of
// the host and answers the device questions with fixed texts.
#pragma once

#include <string>
#include <vector>

#include "shell/HostBridge.h"

namespace overlaytest {

// Remembers every SMS and purchase the game asks of the host.
class RecordingHost : public HostBridgeBackend {
public:
    struct Ask {
        std::string first;
        std::string second;
    };
    std::string getDeviceID() override { return "dev"; }
    std::string getCPID() override { return "cp"; }
    std::string getRechargeID() override { return "1"; }
    std::string getCountry() override { return "vn"; }
    std::string getPackage() override { return "pkg"; }
    void sendSMS(const std::string& number, const std::string& text) override { sms.push_back({number, text}); }
    void purchaseItem(const std::string& code, const std::string& username) override {
        purchases.push_back({code, username});
    }
    void showTopUp(int, int) override {}
    void showToast(const std::string&) override {}
    void openLink(const std::string&) override {}
    void showDialogQuit() override {}
    std::string loadSecret(const std::string&) override { return ""; }
    void saveSecret(const std::string&, const std::string&) override {}

    std::vector<Ask> sms;
    std::vector<Ask> purchases;
};

}  // namespace overlaytest
