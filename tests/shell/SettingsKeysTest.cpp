/*
 * Checks that a settings key resolves to the right default text and kind, for fixed names and for
 * families ending in a number.
 */
#include "shell/SettingsKeys.h"

#include <gtest/gtest.h>

using shell::findSettingKey;
using shell::settingDefault;
using shell::SettingKind;

// The number can change the default within a family: key-dame-gun7 gives "1" but key-dame-gun8
// "0", and key-item-sp3 gives "3" but key-item-sp4 "0".
TEST(SettingsKeys, KeysAndNumberedFamiliesResolveToTheirDefaults) {
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"mp.tarv.remember", "true"}, {"tarv.sfx", "true"},   {"firsttime_install", "true"},
        {"key-room-lvl", "-1"},       {"key-tab-room", "0"},  {"key-money-game", "500"},
        {"key-level", "1"},           {"key-dame-gun7", "1"}, {"key-dame-gun8", "0"},
        {"key-speed-gun10", "0"},     {"key-item-sp3", "3"},  {"key-item-sp4", "0"},
        {"key-diary_fish12", "0"},    {"KEY_GUIDE", "false"}, {"first-time-topup-off", "false"},
        {"key-dame-gun11", ""},       {"key-item-sp", ""},    {"key-item-spx", ""},
        {"no-such-key", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(settingDefault(c.key), c.expected) << c.key;
}

// The kind does not follow from the default's look: key-money-game defaults to "500" yet is Text.
TEST(SettingsKeys, OfflineModeKindsWinOverTheAccountList) {
    const auto* money = findSettingKey("key-money-game");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->kind, SettingKind::Text);
    const auto* guide = findSettingKey("KEY_GUIDE");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->kind, SettingKind::Flag);
}
