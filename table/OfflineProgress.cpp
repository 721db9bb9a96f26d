/*
 * Turns raw settings into bounded game values and back. Getters clamp what they read as well as
 * setters what they write, so a bad value already in the store is caught on the way out. Nothing
 * is cached here: each read goes to the shared settings. Money is kept as decimal text and passes
 * through parseNumber, while the other stored values are ints. The player and room builders take
 * their money from here, and the date helpers work on their arguments alone.
 */
#include "table/OfflineProgress.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/Random.h"
#include "engine/Settings.h"
#include "play/NumberedName.h"
#include "table/TableRules.h"

namespace table {

namespace {

engine::Settings& store() {
    return engine::Settings::shared();
}

std::string key(const char* pattern, int n) {
    return play::numberedName(pattern, {n});
}

int nonNegative(int value) {
    return std::max(value, 0);
}

// The fallback counts only when the key is missing: with ownedDefault, gun 7 reads as level 1 and
// gun 8 as 0.
int gunLevel(const char* pattern, int gun, bool ownedDefault) {
    const int fallback = ownedDefault && gun <= 7 ? 1 : 0;
    return std::clamp(store().getInt(key(pattern, gun), fallback), 0, kMaxGunUpgradeLevel);
}

// Whole decimal digits only, nothing before or after.
std::optional<long long> parseNumber(const std::string& text) {
    // At most twelve digits keep stoll from throwing and leave room for the hour sums in
    // freeHours.
    if (text.empty() || text.size() > 12) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(text);
}

}  // namespace

ClientPlayerInfoEX_s offlinePlayer() {
    ClientPlayerInfoEX_s player;
    player.infoNumber3 = 987634;
    player.money = player.startMoney = OfflineProgress::money();
    player.position = 0;
    // Below 102, so skinBonusPercent gives this gun no bonus.
    player.gunId = 101;
    return player;
}

roomStruct offlineRoom() {
    roomStruct room;
    room.level = "0";
    room.seatCount = 1;
    room.gameId = 2;
    room.backgroundId = engine::Random::shared().nextInt(0, 13) + 1;
    room.players.push_back(offlinePlayer());
    return room;
}

// Sums in 64 bits, then clamps: 100 and -250 give 0, while 4294967000 and 500 give 4294967295.
std::uint32_t addMoney(std::uint32_t money, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(money) + amount;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::uint32_t>::max()));
}

int addCount(int count, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(count) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

// Missing or unreadable text gives 500. Eleven nines parse and saturate at 4294967295, but a
// 13-digit text is refused by parseNumber and also gives 500.
std::uint32_t OfflineProgress::money() {
    const auto value = parseNumber(store().getString(keys::kMoney, std::to_string(kStartMoney)));
    if (!value) return kStartMoney;
    return static_cast<std::uint32_t>(std::min<long long>(*value, std::numeric_limits<std::uint32_t>::max()));
}

void OfflineProgress::setMoney(std::uint32_t money) {
    store().setString(keys::kMoney, std::to_string(money));
}

int OfflineProgress::shells() {
    return nonNegative(store().getInt(keys::kShells, 0));
}

void OfflineProgress::setShells(int shells) {
    store().setInt(keys::kShells, nonNegative(shells));
}

// With nothing stored, items 1 to 3 start at 3 and item 4 at 0.
int OfflineProgress::itemCount(int item) {
    return nonNegative(store().getInt(key(keys::kItem, item), item <= kOfflineItemCount ? 3 : 0));
}

void OfflineProgress::setItemCount(int item, int count) {
    store().setInt(key(keys::kItem, item), nonNegative(count));
}

int OfflineProgress::damageLevel(int gun, bool ownedDefault) {
    return gunLevel(keys::kDamage, gun, ownedDefault);
}

int OfflineProgress::speedLevel(int gun, bool ownedDefault) {
    return gunLevel(keys::kSpeed, gun, ownedDefault);
}

void OfflineProgress::setDamageLevel(int gun, int level) {
    store().setInt(key(keys::kDamage, gun), std::clamp(level, 0, kMaxGunUpgradeLevel));
}

void OfflineProgress::setSpeedLevel(int gun, int level) {
    store().setInt(key(keys::kSpeed, gun), std::clamp(level, 0, kMaxGunUpgradeLevel));
}

int OfflineProgress::level() {
    return std::clamp(store().getInt(keys::kLevel, 1), 1, kMaxPlayerLevel);
}

void OfflineProgress::setLevel(int level) {
    store().setInt(keys::kLevel, std::clamp(level, 1, kMaxPlayerLevel));
}

int OfflineProgress::taskIndex() {
    return nonNegative(store().getInt(keys::kTask, 0));
}

void OfflineProgress::setTaskIndex(int index) {
    store().setInt(keys::kTask, nonNegative(index));
}

int OfflineProgress::diaryCount(int type) {
    return nonNegative(store().getInt(key(keys::kDiary, type), 0));
}

// Adds to the bounded count, so a negative stored value counts as 0 first, and the sum stops at
// the int maximum.
void OfflineProgress::addDiary(int type, int count) {
    store().setInt(key(keys::kDiary, type), addCount(diaryCount(type), count));
}

std::string OfflineProgress::dateText(const engine::Date& date) {
    return std::to_string(date.day) + "/" + std::to_string(date.month) + "/" + std::to_string(date.year);
}

// Counts a month as 30 days and a year as 365. From 30/4/2024 to 2/5/2024 this gives 24 x (2 - 30)
// + 720 x 1 = 48 hours. It does not store the new date.
int OfflineProgress::freeHours(const std::string& stored, const engine::Date& today) {
    if (stored == dateText(today)) return 0;
    const std::size_t first = stored.find('/');
    const std::size_t second = first == std::string::npos ? first : stored.find('/', first + 1);
    if (second == std::string::npos || stored.find('/', second + 1) != std::string::npos) return 0;
    const auto day = parseNumber(stored.substr(0, first));
    const auto month = parseNumber(stored.substr(first + 1, second - first - 1));
    const auto year = parseNumber(stored.substr(second + 1));
    if (!day || !month || !year) return 0;
    const long long hours = 24LL * (today.day - *day) + 720LL * (today.month - *month) + 8760LL * (today.year - *year);
    // A stored date later than today can give a negative sum, which becomes 0; a full year's 8760
    // becomes 999.
    return static_cast<int>(std::clamp<long long>(hours, 0, 999));
}

}  // namespace table
