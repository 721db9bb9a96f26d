/*
 * Gives money reasons their ledger text and compares room and table keys field by field, the table
 * comparison building on the room one.
 */
#include "server/table/TableStore.h"

#include <tuple>

namespace server::table {

const char* moneyReasonName(MoneyReason reason) {
    switch (reason) {
        case MoneyReason::Shot:
            return "shot";
        case MoneyReason::Catch:
            return "catch";
        case MoneyReason::OnlineGift:
            return "online_gift";
        case MoneyReason::RankResult:
            return "rank_result";
        case MoneyReason::Card:
            return "card";
        case MoneyReason::PayoutHold:
            return "payout_hold";
    }
    // Reached only by a value that is no enumerator, such as a cast integer.
    return "unknown";
}

bool operator==(const RoomKey& a, const RoomKey& b) {
    return a.gameId == b.gameId && a.level == b.level && a.roomId == b.roomId;
}

bool operator==(const TableKey& a, const TableKey& b) {
    return a.room == b.room && a.tableId == b.tableId;
}

// Compares the same four fields as ==, so neither key is less exactly when both are equal; level
// 1, room 2 precedes level 2, room 0 within one game.
bool operator<(const TableKey& a, const TableKey& b) {
    return std::tie(a.room.gameId, a.room.level, a.room.roomId, a.tableId) <
           std::tie(b.room.gameId, b.room.level, b.room.roomId, b.tableId);
}

}  // namespace server::table
