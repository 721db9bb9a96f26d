// The boxes that only a caught fish opens, for the scripted host: the shark
// chests (a shark, fish 17 or 18) and the sea-maiden wheel (a sea maiden,
// fish 19 or 20). Seeded sessions shoot too briefly to catch either, so the
// gallery's script opens them by name, through the same calls the table's
// catch makes, on the running table.
#pragma once

#include <string>

namespace app {

// The names a script may give: "shark" and "maiden".
bool isCatchEvent(const std::string& name);
// Opens that box on the running table; false when no table runs.
bool openCatchEvent(const std::string& name);

}  // namespace app
