// The chances of the catch rules as numbers. A net's draws, per fish it
// touches: a hit when a draw of 0..999 exceeds 1000 - 10 G, where G is the
// gun level's chance less 5 plus the damage level and the gun type less 2;
// a kill when another draw exceeds 1000 - 10 x the type's chance - L x the
// fish's hit amount x G / 100. The client draws them; the server and the
// return figures use the chances.
#pragma once

#include "rules/FishTable.h"

namespace rules {

// G for a gun level; 0 for a level no gun has (it catches nothing).
float gunFactor(const FishTable& table, int level, int damageLevel, int gunType);
// The threshold a draw of 0..999 must exceed, as the client truncates it.
int hitThreshold(float gunFactor);
int killThreshold(const FishTable& table, int type, int level, float hitAmount, float gunFactor);
// The chance that a draw of 0..999 exceeds the threshold.
double drawChance(int threshold);
double hitChance(float gunFactor);
double killChance(const FishTable& table, int type, int level, float hitAmount, float gunFactor);

}  // namespace rules
