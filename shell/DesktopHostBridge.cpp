/*
 * Answers the game's host requests on a desktop, mostly by printing them. The constructor settles
 * the device id once, by reading the stored one or by making and saving a new one, and later calls
 * return that copy. Text that comes from callers passes through printableText before it is
 * printed, while toasts and the quit question go to the hooks when these are set.
 */
#include "shell/DesktopHostBridge.h"

#include <cstdio>
#include <random>

#include "engine/Settings.h"
#include "shell/TextEncoding.h"

namespace {

const char kDeviceIdKey[] = "device-id";

// Accepts exactly what randomDeviceId produces: 32 lowercase hexadecimal digits. Capitals are
// refused too.
bool isDeviceId(const std::string& id) {
    if (id.size() != 32) return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string randomDeviceId() {
    static const char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    while (id.size() < 32) {
        // A draw of 32 bits yields eight digits, four bits each and lowest first, so four draws
        // fill the id.
        const auto bits = source();
        for (int shift = 0; shift < 32 && id.size() < 32; shift += 4) id += kDigits[(bits >> shift) & 0xf];
    }
    return id;
}

std::string loadOrCreateDeviceId(const std::string& dataFolder) {
    engine::Settings file;
    file.setFileMode(0600);
    file.setPath(dataFolder + "/" + DesktopHostBridge::kDeviceIdFileName);
    const std::string stored = file.getString(kDeviceIdKey, "");
    // A missing, cut or edited id fails this test and is replaced by a new one, so the stored id
    // changes only when it is unusable.
    if (isDeviceId(stored)) return stored;
    const std::string id = randomDeviceId();
    file.setString(kDeviceIdKey, id);
    if (!file.saveIfChanged()) std::printf("DesktopHostBridge: the device id could not be kept; it lasts this run\n");
    return id;
}

}  // namespace

DesktopHostBridge::DesktopHostBridge(const std::string& dataFolder, const GameConfig& config, DesktopHostHooks hooks)
    : config_(config), hooks_(std::move(hooks)), secrets_(dataFolder), deviceId_(loadOrCreateDeviceId(dataFolder)) {}

void DesktopHostBridge::sendSMS(const std::string& number, const std::string& text) {
    std::printf("HostBridge: SMS to %s: %s\n", shell::printableText(number).c_str(),
                shell::printableText(text).c_str());
}

void DesktopHostBridge::purchaseItem(const std::string& productCode, const std::string& username) {
    std::printf("HostBridge: purchase of %s for %s\n", shell::printableText(productCode).c_str(),
                shell::printableText(username).c_str());
}

void DesktopHostBridge::showTopUp(int first, int second) {
    std::printf("HostBridge: top-up screen (%d, %d)\n", first, second);
}

void DesktopHostBridge::showToast(const std::string& text) {
    if (hooks_.showToast) {
        hooks_.showToast(text);
        return;
    }
    std::printf("HostBridge: toast: %s\n", shell::printableText(text).c_str());
}

void DesktopHostBridge::openLink(const std::string& link) {
    std::printf("HostBridge: open link %s\n", shell::printableText(link).c_str());
}

void DesktopHostBridge::showDialogQuit() {
    std::printf("HostBridge: quit dialog\n");
    // Without the hook the request ends with the printed line.
    if (hooks_.askQuit) hooks_.askQuit();
}
