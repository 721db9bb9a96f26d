#include "shell/SettingsKeys.h"

#include "shell/SecretStore.h"

#include <cstdlib>
#include <cstring>

namespace shell {

namespace {

// Number of the member when `key` belongs to the family `pattern` ("key-item-sp%d"),
// or -1. Only a pattern ending in "%d" is a family.
int familyMember(const SettingKey& row, const std::string& key) {
    const char* mark = std::strstr(row.key, "%d");
    if (mark == nullptr) return -1;
    const std::size_t prefix = static_cast<std::size_t>(mark - row.key);
    if (key.size() <= prefix || key.compare(0, prefix, row.key, prefix) != 0) return -1;
    const std::string digits = key.substr(prefix);
    if (digits.empty() || digits.size() > 4) return -1;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
    }
    const int n = std::atoi(digits.c_str());
    if (n < row.firstIndex || n > row.lastIndex) return -1;
    return n;
}

}  // namespace

const std::vector<SettingKey>& settingKeys() {
    // Where the offline mode gives another kind or default than the account
    // list, the offline mode's is the one the game reads.
    static const std::vector<SettingKey> table = {
        {"mp.tarv.username", SettingKind::Text, ""},
        // Kept in the secret store, never in the settings file.
        {kRememberedPasswordSecret, SettingKind::Text, "", 0, 0, "secret store"},
        {"mp.tarv.remember", SettingKind::Flag, "true"},
        {"tarv.sfx", SettingKind::Flag, "true"},
        {"tarv.mfx", SettingKind::Flag, "true"},
        {"firsttime_install", SettingKind::Flag, "true"},
        {"key-tab-room", SettingKind::Integer, "0"},
        {"key-room-lvl", SettingKind::Integer, "-1"},
        {"key-money-game", SettingKind::Text, "500", 0, 0, "decimal text"},
        {"key-so-game", SettingKind::Integer, "0"},
        {"key-level", SettingKind::Integer, "1"},
        {"key-current-task", SettingKind::Integer, "0"},
        {"key-datetime", SettingKind::Text, "", 0, 0, "day/month/year; empty reads as never opened"},
        {"key-dame-gun%d", SettingKind::Integer, "1", 1, 10,
         "1 for guns 1 to 7, 0 for 8 to 10; the table start reads 0 for an absent key"},
        {"key-speed-gun%d", SettingKind::Integer, "1", 1, 10, "as key-dame-gun%d"},
        {"key-item-sp%d", SettingKind::Integer, "3", 1, 4, "3 for items 1 to 3, 0 for item 4"},
        {"key-diary_fish%d", SettingKind::Integer, "0", 0, 255},
        {"KEY_GUIDE", SettingKind::Flag, "false"},
        {"first-time-topup-off", SettingKind::Flag, "false"},
    };
    return table;
}

const SettingKey* findSettingKey(const std::string& key) {
    for (const SettingKey& row : settingKeys()) {
        if (key == row.key || familyMember(row, key) >= 0) return &row;
    }
    return nullptr;
}

std::string settingDefault(const std::string& key) {
    const SettingKey* row = findSettingKey(key);
    if (row == nullptr) return "";
    const int member = familyMember(*row, key);
    const bool gunFamily =
        std::strcmp(row->key, "key-dame-gun%d") == 0 || std::strcmp(row->key, "key-speed-gun%d") == 0;
    // Guns 8 to 10 are not owned at the start.
    if (gunFamily && member >= 8) return "0";
    // The fourth item is bought in the shop; the other three start at 3.
    if (std::strcmp(row->key, "key-item-sp%d") == 0 && member == 4) return "0";
    return row->defaultValue;
}

}  // namespace shell
