// The game's fixed economy as the server applies it: the shop's prices and
// rental periods (the same table the client shows, so the balance the server
// keeps matches the one the client computes), sale prices, the lucky
// wheel's prizes and the account-name rule.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace server {

// Item kinds.
constexpr int kAvatar = 0;
constexpr int kGun = 1;
constexpr int kItem = 2;

struct ShopPrice {
    bool sold = false;
    int64_t unitPrice = 0;
    int64_t durationSeconds = 0;  // 0 = unlimited
};

// Option 1, 2, 3 = 7 days, 28 days, unlimited for guns; other kinds ignore it.
ShopPrice shopPrice(int type, int itemId, int option);
// What the server pays back for one unit: always below any price it sells at.
int64_t salePrice(int type, int itemId);

// A wheel value (0-359) maps to a prize; the client adds the prize it reads
// from the value, so the server picks a prize first and then a value of it.
int luckyPrizeOf(int value);
struct LuckySpin {
    int value = 0;
    int prize = 0;
};
LuckySpin spinLucky(std::mt19937& random);

// 6-12 ASCII letters and digits, not starting with a digit: every wire
// format that carries a name reads such a name whole.
bool validAccountName(const std::string& name);
// 32 lowercase hexadecimal characters (the client's md5 of the password).
bool validDigest(const std::string& digest);

std::string lowerAscii(std::string text);

}  // namespace server
