// The offline player's progress in the settings store, read and written
// through one place with the limits that keep it sound: a damaged or edited
// store can hold any text, so money and shells saturate instead of wrapping,
// gun levels stay within 0..20 and counts never go below 0, which keeps the
// price and threshold arithmetic from overflowing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Clock.h"
#include "shell/RoomStruct.h"

namespace table {

namespace keys {
constexpr const char kMoney[] = "key-money-game";
constexpr const char kShells[] = "key-so-game";
constexpr const char kItem[] = "key-item-sp%d";
constexpr const char kDamage[] = "key-dame-gun%d";
constexpr const char kSpeed[] = "key-speed-gun%d";
constexpr const char kLevel[] = "key-level";
constexpr const char kTask[] = "key-current-task";
constexpr const char kDiary[] = "key-diary_fish%d";
constexpr const char kDate[] = "key-datetime";
constexpr const char kGuide[] = "KEY_GUIDE";
constexpr const char kFirstTopUp[] = "first-time-topup-off";
}  // namespace keys

constexpr std::uint32_t kStartMoney = 500;
constexpr int kMaxPlayerLevel = 1000;

class OfflineProgress {
public:
    OfflineProgress() = delete;

    static std::uint32_t money();
    static void setMoney(std::uint32_t money);
    static int shells();
    static void setShells(int shells);
    // Items 1 to 4 (bomb, stun, trap, free-money floor).
    static int itemCount(int item);
    static void setItemCount(int item, int count);
    // `ownedDefault`: the shop and the gun change count guns 1 to 7 as owned
    // at level 1 when nothing is stored; the table start counts them as 0.
    static int damageLevel(int gun, bool ownedDefault);
    static int speedLevel(int gun, bool ownedDefault);
    static void setDamageLevel(int gun, int level);
    static void setSpeedLevel(int gun, int level);
    static int level();
    static void setLevel(int level);
    static int taskIndex();
    static void setTaskIndex(int index);
    static int diaryCount(int type);
    static void addDiary(int type, int count);

    // "day/month/year" as the store keeps it.
    static std::string dateText(const engine::Date& date);
    // Hours of free money owed since the stored date, 0 to 999; 0 for a
    // stored text that is not three numbers split by two "/".
    static int freeHours(const std::string& stored, const engine::Date& today);
};

// The one player of an offline table: nameless, at seat 0, with the stored
// money. The offline menu's room record carries it, and the table falls back
// on it when a record comes without a player.
ClientPlayerInfoEX_s offlinePlayer();
// The room record the offline menu opens the table with (a random map).
roomStruct offlineRoom();

// Adds without wrapping, in both directions.
std::uint32_t addMoney(std::uint32_t money, std::int64_t amount);
int addCount(int count, std::int64_t amount);

}  // namespace table
