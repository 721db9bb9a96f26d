/*
 * Turns a comma-separated list of roles into flags and back. Both directions walk kRoles, so its
 * order fixes the order of the output, and a role without a row there can be neither read nor
 * printed.
 */
#include "server/ServerRoles.h"

#include <sstream>

namespace server {
namespace {

struct RoleName {
    const char* name;
    bool ServerRoles::*flag;
};
const RoleName kRoles[] = {
    {"game", &ServerRoles::game},
    {"registration", &ServerRoles::registration},
    {"table", &ServerRoles::table},
};

}  // namespace

std::optional<ServerRoles> ServerRoles::parse(const std::string& text) {
    ServerRoles roles{false, false, false};
    std::stringstream parts(text);
    std::string part;
    bool any = false;
    while (std::getline(parts, part, ',')) {
        bool known = false;
        for (const RoleName& r : kRoles) {
            if (part != r.name) continue;
            // A flag already set means the role was named twice, as in "game,game", and the whole
            // text is refused.
            if (roles.*r.flag) return std::nullopt;
            roles.*r.flag = known = any = true;
        }
        if (!known) return std::nullopt;
    }
    // A trailing comma leaves an empty last part that getline does not report.
    if (!any || text.back() == ',') return std::nullopt;
    return roles;
}

std::string ServerRoles::names() const {
    std::string out;
    for (const RoleName& r : kRoles) {
        if (this->*r.flag) out += (out.empty() ? "" : ",") + std::string(r.name);
    }
    return out;
}

}  // namespace server
