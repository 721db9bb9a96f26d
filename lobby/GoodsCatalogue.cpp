/*
 * Holds the price list in two constant tables and works out names, prices and balances from it.
 * The tables store no ids: a row's place gives its id, counted from kFirstGun or kFirstAvatar, so
 * a row added in the middle would shift the ids after it. GunInfo and AvatarInfo look rows up, and
 * goodsName() and unitPrice() choose between them by goods type. prepareShop() lists the goods as
 * decimal texts, the form that numberOf() reads.
 */
#include "lobby/GoodsCatalogue.h"

#include <array>
#include <limits>

namespace {

struct Gun {
    const char* name;
    std::uint32_t price;
    int speedBonus;
    int expBonus;
};

// Ids 102 to 113 in order.
constexpr std::array<Gun, 12> kGuns = {{
    {"Pirates Gun", 10000, 1, 10},
    {"Red Hawk Gun ", 15000, 2, 10},
    {"Target Gun", 20000, 3, 10},
    {"Secret Gun", 50000, 4, 10},
    {"Violet Gun", 100000, 5, 10},
    {"Black Hawk Gun", 200000, 6, 20},
    {"Pinky Gun", 400000, 7, 20},
    {"Spiderman Gun", 1000000, 8, 20},
    {"Bee Gun", 2000000, 9, 20},
    {"Black Royal Gun", 4000000, 10, 30},
    {"Prenium Gun", 5000000, 11, 30},
    {"High Red Gun", 10000000, 12, 40},
}};

// Ids 2 to 50 in order; the names go with the avatar pictures.
constexpr std::array<const char*, 49> kAvatarNames = {{
    "Captain",   "Deckhand",  "Navigator", "Harpooner", "Lookout",  "Diver",     "Angler",
    "Skipper",   "Boatswain", "Gunner",    "Cook",      "Surgeon",  "Helmsman",  "Quartermaster",
    "Mermaid",   "Siren",     "Kraken",    "Triton",    "Coral",    "Pearl",     "Marlin",
    "Barracuda", "Stingray",  "Octopus",   "Seahorse",  "Starfish", "Dolphin",   "Orca",
    "Narwhal",   "Walrus",    "Pelican",   "Albatross", "Gull",     "Puffin",    "Tern",
    "Lagoon",    "Reef",      "Tide",      "Current",   "Breaker",  "Monsoon",   "Typhoon",
    "Harbor",    "Lighthouse", "Anchor",   "Compass",   "Sextant",  "Spyglass",  "Treasure",
}};

// The range check must come before the indexing, since ids outside the table end in nullptr and
// the getters turn that into "" or 0. Id 104 gives index 2, the Target Gun.
const Gun* gunOf(int id) {
    if (id < lobby::kFirstGun || id > lobby::kLastGun) return nullptr;
    return &kGuns[static_cast<std::size_t>(id - lobby::kFirstGun)];
}

// Rental option 1, 2, 3 multiplies the base price by 1, 4, 20.
std::uint32_t rentalFactor(int option) {
    switch (option) {
        case 2:
            return 4;
        case 3:
            return 20;
        default:
            return 1;
    }
}

}  // namespace

std::string GunInfo::getName(int id) {
    const Gun* gun = gunOf(id);
    return gun ? gun->name : "";
}

std::uint32_t GunInfo::getPrice(int id) {
    const Gun* gun = gunOf(id);
    return gun ? gun->price : 0;
}

int GunInfo::getSpeedBonus(int id) {
    const Gun* gun = gunOf(id);
    return gun ? gun->speedBonus : 0;
}

int GunInfo::getExpBonus(int id) {
    const Gun* gun = gunOf(id);
    return gun ? gun->expBonus : 0;
}

std::string AvatarInfo::getName(int id) {
    if (id < lobby::kFirstAvatar || id > lobby::kLastAvatar) return "";
    return kAvatarNames[static_cast<std::size_t>(id - lobby::kFirstAvatar)];
}

namespace lobby {

std::string goodsName(int type, int id) {
    switch (type) {
        case kGun:
            return GunInfo::getName(id);
        case kAvatar:
            return AvatarInfo::getName(id);
        default:
            return id == kBlockKick ? "Block Kick" : "";
    }
}

// The inventory ignores `option`. Gun 102 with option 2 costs 10000 x 4 = 40000 in the shop and
// counts 200000 in the inventory. The dearest gun at 20 x is 200000000, which still fits in 32
// bits.
std::uint32_t unitPrice(int type, int id, int option, bool inShop) {
    switch (type) {
        case kGun:
            return GunInfo::getPrice(id) * (inShop ? rentalFactor(option) : rentalFactor(3));
        case kAvatar:
            return kAvatarPrice;
        default:
            return id == kBlockKick ? kBlockKickPrice : 0;
    }
}

std::uint32_t balanceAfterPaying(std::uint32_t balance, std::uint32_t unitPrice, std::uint32_t counter) {
    // The product of two 32-bit values fits in 64 bits.
    const std::uint64_t cost = static_cast<std::uint64_t>(unitPrice) * counter;
    // Comparing first keeps the unsigned subtraction from wrapping. With a balance of 50000 and a
    // price of 10000, three pieces leave 20000 and six leave 0.
    return cost >= balance ? 0 : static_cast<std::uint32_t>(balance - cost);
}

ShopLists prepareShop() {
    ShopLists lists;
    for (int id = kFirstAvatar; id <= kLastAvatar; ++id) lists.avatars.push_back({std::to_string(id)});
    for (int id = kFirstGun; id <= kLastGun; ++id) {
        // The option is the entry's second text, so twelve guns give 36 entries; avatars and the
        // item have an id only.
        for (const char* option : {"1", "2", "3"}) lists.weapons.push_back({std::to_string(id), option});
    }
    lists.items.push_back({std::to_string(kBlockKick)});
    return lists;
}

std::uint32_t numberOf(const std::string& text) {
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Stopping here keeps `value` within 32 bits before each step, so the multiplication by
        // ten cannot overflow 64 bits.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace lobby
