// The goods the shop sells and the inventory shows: guns, avatars and the one
// consumable item, with their names, prices, bonuses and pictures. The
// catalogue lives in the client; the server only carries out purchases. Used
// by the shop, the inventory, their tiles and the item-details box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

// The item type sent to the server and used across the lobby.
enum GoodsType : int { kAvatar = 0, kGun = 1, kItem = 2 };

constexpr int kFirstAvatar = 2;
constexpr int kLastAvatar = 50;
constexpr int kFirstGun = 102;
constexpr int kLastGun = 113;
constexpr int kBlockKick = 203;
constexpr std::uint32_t kAvatarPrice = 10000;
constexpr std::uint32_t kBlockKickPrice = 50000;

// A catalogue or inventory entry: decimal texts as the server sends them.
using Entry = std::vector<std::string>;
using Entries = std::vector<Entry>;

}  // namespace lobby

class GunInfo {
public:
    GunInfo() = delete;
    // Empty text, and 0, for ids outside 102 to 113.
    static std::string getName(int id);
    static std::uint32_t getPrice(int id);
    static int getSpeedBonus(int id);
    static int getExpBonus(int id);
};

class AvatarInfo {
public:
    AvatarInfo() = delete;
    // Empty text for ids outside 2 to 50.
    static std::string getName(int id);
};

namespace lobby {

// The tile and details name of any goods: a gun's, an avatar's, "Block Kick".
std::string goodsName(int type, int id);

// What one piece costs. Guns rent for seven days (option 1, the base price),
// 28 days (4 x) or without limit (20 x); the inventory values a gun at 20 x.
std::uint32_t unitPrice(int type, int id, int option, bool inShop);

// The balance after paying `unitPrice` x `counter`; never below 0, whatever
// the sizes.
std::uint32_t balanceAfterPaying(std::uint32_t balance, std::uint32_t unitPrice, std::uint32_t counter);

// The shop's three lists: one entry per avatar id, three per gun (the id with
// the rental options 1, 2, 3), one for the item.
struct ShopLists {
    Entries avatars;
    Entries weapons;
    Entries items;
};
ShopLists prepareShop();

// A decimal text from the server as a number; 0 for anything else, and the
// largest value for a number too big to hold.
std::uint32_t numberOf(const std::string& text);

}  // namespace lobby
