/*
 * Builds a text report of two percentage tables, with one column per gun level from 1 up. The
 * first has a row per fish type at ratio 1, the second a row per room ratio for the schedule's mix
 * of types. The rules functions compute the returns; the code here gathers their inputs, scales to
 * per cent and appends to one string.
 */
#include "server/table/ReturnReport.h"

#include <cstdio>

#include "rules/ReturnToPlayer.h"
#include "server/table/FishSchedule.h"

namespace server::table {
namespace {

// The format must take exactly one double; the whole numbers passed in convert to it.
void add(std::string& out, const char* format, double a) {
    char text[32];
    std::snprintf(text, sizeof text, format, a);
    out += text;
}

void levelHeader(std::string& out, const char* first, int highestGunLevel) {
    out += first;
    for (int level = 1; level <= highestGunLevel; ++level) {
        char text[16];
        // Two spaces and seven characters match the nine columns of a percentage cell, as the
        // ten-character first label matches a row's start.
        std::snprintf(text, sizeof text, "  %7s", ("L" + std::to_string(level)).c_str());
        out += text;
    }
    out += "\n";
}

}  // namespace

std::string returnReport(const GameData& data, const std::vector<int>& ratios, int highestGunLevel) {
    const rules::FishTable& table = data.fishTable();
    rules::FishMix values{};
    // Slot 0 stays zero, since types count from 1.
    for (int type = 1; type <= GameData::kFishTypes; ++type) values[type] = data.fishType(type).value;
    std::string out =
        "Return to players: coins won per coin spent, one fish under each net, followed shot after shot until "
        "caught;\na shot costs the room's ratio x the gun level, a catch pays the type's value (no gun skin bonus).\n\n"
        "By gun level and fish type, at ratio 1:\n";
    levelHeader(out, "type value", highestGunLevel);
    for (int type = 1; type <= GameData::kFishTypes; ++type) {
        add(out, "%4.0f", type);
        add(out, " %5.0f", values[type]);
        for (int level = 1; level <= highestGunLevel; ++level)
            add(out, "  %6.1f%%", 100.0 * rules::returnPerCoin(table, type, level, values[type], 1.0));
        out += "\n";
    }
    out += "\nThe table's fish mix, as the schedule sends it, by room ratio:\n";
    levelHeader(out, "ratio     ", highestGunLevel);
    const rules::FishMix mix = FishSchedule::typeMix();
    for (int ratio : ratios) {
        add(out, "%5.0f     ", ratio);
        for (int level = 1; level <= highestGunLevel; ++level)
            add(out, "  %6.1f%%", 100.0 * rules::mixReturnPerCoin(table, mix, values, level, ratio));
        out += "\n";
    }
    return out;
}

}  // namespace server::table
