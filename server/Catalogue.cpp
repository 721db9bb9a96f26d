/*
 * Holds the price, prize and format rules as functions of their arguments; only spinLucky() also
 * draws on a generator, which the caller owns. salePrice() is derived from shopPrice() and
 * spinLucky() reads its prize through luckyPrizeOf(), so the paired answers cannot drift apart.
 */
#include "server/Catalogue.h"

namespace server {
namespace {

// Price of seven days for guns 102 to 113, in order; the range check in shopPrice() must match the
// twelve entries.
constexpr int64_t kGunBase[] = {10000,  15000,   20000,   50000,   100000,  200000,
                                400000, 1000000, 2000000, 4000000, 5000000, 10000000};
constexpr int64_t kDay = 24 * 3600;

}  // namespace

ShopPrice shopPrice(int type, int itemId, int option) {
    switch (type) {
        case kGun: {
            if (itemId < 102 || itemId > 113) return {};
            const int64_t base = kGunBase[itemId - 102];
            // Gun 102 costs 10000 for a week, 40000 for four and 200000 for good.
            if (option == 1) return {true, base, 7 * kDay};
            if (option == 2) return {true, base * 4, 28 * kDay};
            if (option == 3) return {true, base * 20, 0};
            return {};
        }
        case kAvatar: return itemId >= 2 && itemId <= 50 ? ShopPrice{true, 10000, 0} : ShopPrice{};
        case kItem: return itemId == 203 ? ShopPrice{true, 50000, 0} : ShopPrice{};
        default: return {};
    }
}

int64_t salePrice(int type, int itemId) {
    // Half the cheapest way to buy it, so buying and selling never makes money.
    const ShopPrice p = shopPrice(type, itemId, 1);
    return p.sold ? p.unitPrice / 2 : 0;
}

// The values between the ranges (11, 115, 152, 236) and those from 258 up fall through to 150.
int luckyPrizeOf(int value) {
    if (value >= 1 && value <= 10) return 500;
    if (value >= 12 && value <= 114) return 100;
    if (value >= 116 && value <= 151) return 300;
    if (value >= 153 && value <= 235) return 180;
    if (value >= 237 && value <= 257) return 400;
    return 150;
}

LuckySpin spinLucky(std::mt19937& random) {
    // Prize weights in per mille, and a range of values that shows each prize.
    struct Slice {
        int weight, low, high;
    };
    static const Slice slices[] = {
        {20, 1, 10}, {400, 12, 114}, {80, 116, 151}, {250, 153, 235}, {30, 237, 257}, {220, 258, 359},
    };
    // The weights add up to 1000, so each pick lands in a slice. A pick of 450 loses 20, then 400,
    // and the remaining 30 is below 80: prize 300.
    int pick = std::uniform_int_distribution<int>(0, 999)(random);
    for (const Slice& s : slices) {
        if (pick < s.weight) {
            const int value = std::uniform_int_distribution<int>(s.low, s.high)(random);
            return {value, luckyPrizeOf(value)};
        }
        pick -= s.weight;
    }
    // Reached only if the weights are changed to add up to less than 1000.
    return {300, luckyPrizeOf(300)};
}

bool validAccountName(const std::string& name) {
    if (name.size() < 6 || name.size() > 12) return false;
    if (name[0] >= '0' && name[0] <= '9') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

bool validDigest(const std::string& digest) {
    if (digest.size() != 32) return false;
    for (char c : digest) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace server
