// The table role's words for what the store does, in the lobby's: its money
// reasons as the ledger's, and a card outcome as the codes of the card
// request. Every Store implementation answers the table role through these.
#pragma once

#include <cstdint>

#include "server/store/Store.h"

namespace server {

MoneyReason fromTableReason(table::MoneyReason reason);

// The inventory kind under which a table item is kept: the table's own items
// (200, 201) under kind 3, the anti-kick item (203), which the shop sells,
// where the shop puts it (kind 2), or a bought anti-kick never protects its
// owner.
int inventoryKindOfTableItem(uint32_t itemId);

// The card request's answer for what useCard gave, with the balance afterwards.
table::CardOutcome cardOutcomeOf(const MoneyOutcome& used, uint32_t balance);

}  // namespace server
