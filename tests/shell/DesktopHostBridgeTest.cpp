/*
 * Checks the desktop bridge and its secret store against real files in temporary folders. Values
 * are written through one object and read back through another built on the same folder, so a
 * check passes only if the value reached the disk. The device id and the secrets must both sit in
 * files that only their owner can read, which modeOf confirms. Platform actions are checked
 * through captured standard output and two hooks.
 */
#include "shell/DesktopHostBridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shell/DesktopSecretStore.h"
#include "tests/support/TempDir.h"

using testsupport::TempDir;

namespace {
// The mask drops the file type bits: a regular file with st_mode 0100600 gives 0600. A failed stat
// gives 0, which can't equal the 0600 the tests expect, so a missing file fails the check too.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}
}  // namespace

TEST(DesktopHostBridge, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
    TempDir first;
    TempDir second;
    const std::string id = DesktopHostBridge(first.path(), GameConfig(), {}).getDeviceID();
    EXPECT_EQ(id.size(), 32u);
    // npos means that no character outside the lower-case hex digits was found.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DesktopHostBridge(first.path(), GameConfig(), {}).getDeviceID(), id);
    EXPECT_NE(DesktopHostBridge(second.path(), GameConfig(), {}).getDeviceID(), id);
    EXPECT_EQ(modeOf(first.file(DesktopHostBridge::kDeviceIdFileName)), 0600u);

    // The text is not 32 hex digits, and 0xff can't occur in UTF-8, so the stored id has to be
    // given up. The second read below shows that the new id was written back and not made afresh
    // on each call.
    first.write(DesktopHostBridge::kDeviceIdFileName, "damaged \xff bytes");
    const std::string renewed = DesktopHostBridge(first.path(), GameConfig(), {}).getDeviceID();
    EXPECT_EQ(renewed.size(), 32u);
    EXPECT_EQ(DesktopHostBridge(first.path(), GameConfig(), {}).getDeviceID(), renewed);
}

TEST(DesktopHostBridge, DeviceFactsComeFromTheConfiguration) {
    TempDir dir;
    GameConfig config;
    ASSERT_TRUE(config.set("host.country", "vn", "test"));
    ASSERT_TRUE(config.set("host.package", "org.example.fish", "test"));
    ASSERT_TRUE(config.set("host.recharge_id", "12", "test"));
    DesktopHostBridge bridge(dir.path(), config, {});
    EXPECT_EQ(bridge.getCountry(), "vn");
    EXPECT_EQ(bridge.getPackage(), "org.example.fish");
    EXPECT_EQ(bridge.getRechargeID(), "12");
    EXPECT_EQ(bridge.getCPID(), "desktop");
}

TEST(DesktopHostBridge, PlatformActionsAreLinesOrHooks) {
    TempDir dir;
    std::vector<std::string> toasts;
    int quits = 0;
    DesktopHostBridge bridge(dir.path(), GameConfig(),
                             {[&](const std::string& text) { toasts.push_back(text); }, [&] { ++quits; }});
    testing::internal::CaptureStdout();
    // The expected line has a space in place of the escape byte 0x1b, which could otherwise drive
    // the terminal, and EF BF BD, the UTF-8 form of U+FFFD, in place of the invalid 0xff. The rest
    // of the sequence, "[31m", stays as plain text.
    bridge.sendSMS("8x77", "TOP\x1b[31m 1 \xff");
    bridge.purchaseItem("coins_10", "alice");
    bridge.openLink("https://example.com/why");
    bridge.showTopUp(1, 3);
    bridge.showToast("Friend request sent");
    bridge.showDialogQuit();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SMS to 8x77: TOP [31m 1 \xEF\xBF\xBD\n"), std::string::npos) << out;
    EXPECT_NE(out.find("purchase of coins_10 for alice"), std::string::npos);
    EXPECT_NE(out.find("open link https://example.com/why"), std::string::npos);
    EXPECT_NE(out.find("top-up screen (1, 3)"), std::string::npos);
    EXPECT_EQ(toasts, std::vector<std::string>{"Friend request sent"});
    EXPECT_EQ(quits, 1);
}

TEST(DesktopSecretStore, SecretsLiveInAnOwnerOnlyFileApartFromTheSettings) {
    TempDir dir;
    {
        DesktopSecretStore store(dir.path());
        EXPECT_EQ(store.load(kRememberedPasswordSecret), "");
        // The value holds '=' and a line break, which would split or end a simple name=value line.
        // It has to come back whole, also from a store opened later.
        EXPECT_TRUE(store.save(kRememberedPasswordSecret, "pa=ss\nword"));
        EXPECT_EQ(modeOf(store.path()), 0600u);
    }
    DesktopSecretStore reopened(dir.path());
    EXPECT_EQ(reopened.load(kRememberedPasswordSecret), "pa=ss\nword");
    // Saving an empty text succeeds, and from then on load answers as it does for a name that was
    // never saved.
    EXPECT_TRUE(reopened.save(kRememberedPasswordSecret, ""));
    EXPECT_EQ(DesktopSecretStore(dir.path()).load(kRememberedPasswordSecret), "");

    // Through the desktop bridge, secrets reach the same file.
    DesktopHostBridge bridge(dir.path(), GameConfig(), {});
    bridge.saveSecret("other", "value");
    EXPECT_EQ(DesktopSecretStore(dir.path()).load("other"), "value");
}

TEST(DesktopSecretStore, FileOpenToOthersIsClosedBeforeUse) {
    TempDir dir;
    { DesktopSecretStore(dir.path()).save("k", "v"); }
    const std::string path = dir.file(DesktopSecretStore::kFileName);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    DesktopSecretStore store(dir.path());
    // Looked at before load is called, so it is the constructor that takes the mode from 0644 back
    // to 0600. The secret inside must survive that.
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(store.load("k"), "v");
}

TEST(DesktopSecretStore, DamagedFileReadsAsNoSecrets) {
    TempDir dir;
    dir.write(DesktopSecretStore::kFileName, "\x01\x02 not a store");
    DesktopSecretStore store(dir.path());
    EXPECT_EQ(store.load(kRememberedPasswordSecret), "");
    // A damaged file must not block later saves: the new secret has to be readable by the next
    // store.
    EXPECT_TRUE(store.save(kRememberedPasswordSecret, "x"));
    EXPECT_EQ(DesktopSecretStore(dir.path()).load(kRememberedPasswordSecret), "x");
}
