// The keys the game keeps in the engine's key-value settings store, with their
// kind and default, as one table. Screens and the offline table look keys up
// here instead of spelling defaults at each use; launch checks the table.
#pragma once

#include <string>
#include <vector>

namespace shell {

enum class SettingKind { Text, Flag, Integer };

struct SettingKey {
    // A key with "%d" stands for a numbered family ("key-dame-gun%d" for guns 1 to 10).
    const char* key;
    SettingKind kind;
    // Default as the store would hold it: "true"/"false", decimal digits, or text.
    const char* defaultValue;
    int firstIndex = 0;  // range of a numbered family; both 0 for a plain key
    int lastIndex = 0;
    // Where one number is not the whole story (a family whose members differ).
    const char* note = "";
};

// Every key of the game, in one table.
const std::vector<SettingKey>& settingKeys();

// The row for a key as written in code ("tarv.sfx") or a member of a numbered
// family ("key-item-sp2"); null when the game has no such key.
const SettingKey* findSettingKey(const std::string& key);

// The default of a key as the store would hold it. Keys whose family members
// differ (guns, items) are answered per member. Empty for an unknown key.
std::string settingDefault(const std::string& key);

}  // namespace shell
