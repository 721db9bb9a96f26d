/*
 * Writes a starting set of rooms, purchase options, gift codes and cards into a store.
 * seedDevData() looks at the "seeded" setting and runs writeDevData() inside a transaction;
 * writeDevData() makes no such check itself and sets the mark as its last step.
 */
#include "server/DevData.h"

#include <cstdio>

namespace server {
namespace {

const char* const kTelcos[] = {"VMS", "VNP", "VTE"};

// Pads with zeros on the left: digits(7, 10) is "0000000007".
std::string digits(int value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

}  // namespace

// devCard(1, 7) is a VNP card with serial "510000000007" and code "71000000000007", lengths that
// cardTopUp() accepts. The index wraps for the operator's name only.
Card devCard(int telcoIndex, int n) {
    Card c;
    c.telco = kTelcos[telcoIndex % 3];
    c.serial = "5" + std::to_string(telcoIndex) + digits(n, 10);
    c.code = "7" + std::to_string(telcoIndex) + digits(n, 12);
    c.amount = kDevCardAmount;
    return c;
}

bool seedDevData(Store& store) {
    if (store.config("seeded", "") == "1") return false;
    return store.inTransaction([&store] { writeDevData(store); });
}

void writeDevData(Store& store) {
    // Five rooms per level; bets grow with the level and the room.
    static const uint32_t kLevelBet[] = {1000, 5000, 20000, 100000};
    for (int game = 0; game <= 1; ++game) {
        for (int level = 0; level < 4; ++level) {
            for (int roomId = 0; roomId < 5; ++roomId) {
                Room r;
                r.gameId = game;
                r.level = level;
                r.roomId = roomId;
                // Level 2, room 3 bets 20000 * 4 = 80000.
                r.bet = kLevelBet[level] * static_cast<uint32_t>(roomId + 1);
                r.minBet = r.bet;
                r.defaultBet = r.bet;
                r.ratioLevel = level + 1;
                r.duration = 320;
                r.totalTables = kDevTablesPerRoom;
                // Twenty rooms share backgrounds 1 to 14: level 3, room 1 gives 16 % 14 + 1 = 3.
                r.background = 1 + (level * 5 + roomId) % 14;
                if (game == 1) {
                    // Rank rooms: chips for a game, and the house keeps a tenth of the winnings.
                    r.fireMoney = 10000u * static_cast<uint32_t>(level + 1);
                    r.winFeePercent = 10;
                }
                store.addRoom(r);
            }
        }
    }
    const SmsOption sms[] = {{"FISH10", "8100", 10000, 12000, 0}, {"FISH50", "8500", 50000, 65000, 10}};
    // Each call passes one kind of option and null for the other.
    for (const SmsOption& o : sms) store.addPurchaseOption(0, &o, nullptr);
    const InAppOption inApp[] = {{"org.fishtable.coins1", 100000, 99, 0},
                                 {"org.fishtable.coins5", 600000, 499, 20},
                                 {"org.fishtable.coins10", 1500000, 999, 50}};
    for (const InAppOption& o : inApp) store.addPurchaseOption(0, nullptr, &o);
    for (const char* code : kDevGiftCodes) store.addGiftCode({code, kDevGiftAmount, 1000});
    for (int t = 0; t < 3; ++t) {
        for (int n = 0; n < kDevCardsPerTelco; ++n) store.addCard(devCard(t, n));
    }
    store.setConfig("seeded", "1");
}

}  // namespace server
