// The development data a fresh store starts with, so that every screen of
// the client has something to show: rooms and tables for every level of
// both games, purchase options, a few gift codes and cards of a fake
// operator. Written once, when the store has never been seeded.
#pragma once

#include "server/store/Store.h"

namespace server {

// The codes and cards it writes, for the README and the tests.
constexpr const char* kDevGiftCodes[] = {"FISHGIFT01", "FISHGIFT02", "FISHGIFT03", "FISHGIFT04", "FISHGIFT05"};
constexpr int64_t kDevGiftAmount = 5000;
constexpr int64_t kDevCardAmount = 10000;
constexpr int kDevCardsPerTelco = 20;
// The rooms of levels 0 and 1 and two of level 2 cost at most 50,000 coins
// (a guest's start): 2,400 tables, so that 4,000 guests of a load run find
// seats they can pay for. The table id is one byte.
constexpr int kDevTablesPerRoom = 200;
// Card n (0-based) of an operator: serial "5<telco index><n, 10 digits>",
// code "7<telco index><n, 12 digits>".
Card devCard(int telcoIndex, int n);

// True when it wrote the data (the store had not been seeded before), in
// one transaction.
bool seedDevData(Store& store);
void writeDevData(Store& store);

}  // namespace server
