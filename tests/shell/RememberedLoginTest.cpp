/*
 * Checks that a remembered login is split between two places, with the password in the secret
 * store and out of the settings. The tests store a login, load it again and then look into the
 * settings or the secret store directly.
 */
#include "shell/RememberedLogin.h"

#include <gtest/gtest.h>

#include "engine/Settings.h"
#include "shell/DesktopSecretStore.h"
#include "tests/support/TempDir.h"

using shell::loadRememberedLogin;
using shell::RememberedLogin;
using shell::storeRememberedLogin;

TEST(RememberedLogin, PasswordGoesToTheSecretStoreAndNeverToTheSettingsFile) {
    testsupport::TempDir dir;
    engine::Settings settings(dir.file("settings"));
    DesktopSecretStore secrets(dir.path());
    storeRememberedLogin(settings, secrets, {"alice1", "hunter22", true});
    // The file has to be written first, or the search below would prove nothing.
    settings.saveIfChanged();
    EXPECT_EQ(dir.read("settings").find("hunter22"), std::string::npos);
    EXPECT_FALSE(settings.contains("mp.tarv.passwords"));
    const RememberedLogin back = loadRememberedLogin(settings, secrets);
    EXPECT_EQ(back.username, "alice1");
    EXPECT_EQ(back.password, "hunter22");
    EXPECT_TRUE(back.remember);
}

TEST(RememberedLogin, MarkOffForgetsNameAndPassword) {
    testsupport::TempDir dir;
    engine::Settings settings;
    DesktopSecretStore secrets(dir.path());
    storeRememberedLogin(settings, secrets, {"alice1", "hunter22", true});
    // Storing with the mark off must erase what the call before it saved, even though the name and
    // password are passed in again.
    storeRememberedLogin(settings, secrets, {"alice1", "hunter22", false});
    const RememberedLogin back = loadRememberedLogin(settings, secrets);
    EXPECT_EQ(back.username, "");
    EXPECT_EQ(back.password, "");
    EXPECT_FALSE(back.remember);
}

TEST(RememberedLogin, PlainPasswordOfAnOlderVersionIsReadThenMovedOut) {
    testsupport::TempDir dir;
    engine::Settings settings;
    DesktopSecretStore secrets(dir.path());
    // Puts the password straight into the settings, under the same key that the secret store uses.
    settings.setString("mp.tarv.passwords", "oldpass1");
    RememberedLogin back = loadRememberedLogin(settings, secrets);
    EXPECT_EQ(back.password, "oldpass1");
    // Loading finds the password but the move is checked after storing, which must delete the
    // settings entry.
    storeRememberedLogin(settings, secrets, back);
    EXPECT_FALSE(settings.contains("mp.tarv.passwords"));
    EXPECT_EQ(secrets.load("mp.tarv.passwords"), "oldpass1");
}
