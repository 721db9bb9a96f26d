/*
 * Stateless translations from the table's terms to the ledger's, the inventory's and the card
 * request's.
 */
#include "server/store/TableTerms.h"

#include "server/Catalogue.h"
#include "server/codes/ServerCodes.h"

namespace server {

MoneyReason fromTableReason(table::MoneyReason reason) {
    switch (reason) {
        case table::MoneyReason::Shot: return MoneyReason::Shot;
        case table::MoneyReason::Catch: return MoneyReason::Catch;
        case table::MoneyReason::OnlineGift: return MoneyReason::OnlineGift;
        case table::MoneyReason::RankResult: return MoneyReason::RankResult;
        case table::MoneyReason::Card: return MoneyReason::Card;
        case table::MoneyReason::PayoutHold: return MoneyReason::PayoutHold;
    }
    // Reached only by a value outside the cases above. Without a default label, a compiler can
    // warn when a new reason has no case and would be booked as Admin.
    return MoneyReason::Admin;
}

int inventoryKindOfTableItem(uint32_t itemId) {
    constexpr int kTableItemKind = 3;
    constexpr uint32_t kBlockKickItem = 203;
    // Ids are not checked: whatever is not 203 gets kind 3.
    return itemId == kBlockKickItem ? kItem : kTableItemKind;
}

// The specific refusals come before the general test, which would otherwise swallow them. Success
// leaves errorCode at its default, and the balance is filled in either way.
table::CardOutcome cardOutcomeOf(const MoneyOutcome& used, uint32_t balance) {
    table::CardOutcome out;
    // The codes of the lobby's card request (type 160).
    if (used.refusal == Refusal::Exhausted)
        out.errorCode = codes::number(codes::Code::CardAttemptsExhausted);
    else if (used.refusal == Refusal::AlreadyUsed)
        out.errorCode = codes::number(codes::Code::CardSerialRefused);
    else if (used.refusal == Refusal::StoreFailed)
        out.errorCode = codes::number(codes::Code::CardStoreFailed);
    else if (!used.ok())
        out.errorCode = codes::number(codes::Code::CardRefused);
    out.balance = balance;
    return out;
}

}  // namespace server
