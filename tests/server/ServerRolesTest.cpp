// The --roles flag's lists: any of the three roles, each once, and their
// names back in one order.
#include <gtest/gtest.h>

#include "server/ServerRoles.h"

namespace servertest {
namespace {

TEST(ServerRoles, ListsOfKnownRolesParseAndEverythingElseIsRefused) {
    struct Case {
        const char* text;
        bool valid;
        const char* names;  // what names() gives back
    };
    const Case cases[] = {
        {"game,registration,table", true, "game,registration,table"},
        {"table", true, "table"},
        {"registration,game", true, "game,registration"},
        {"table,game", true, "game,table"},
        {"", false, ""},
        {"lobby", false, ""},
        {"game,game", false, ""},
        {"game,", false, ""},
        {",table", false, ""},
        {"Game", false, ""},
    };
    for (const Case& c : cases) {
        const std::optional<server::ServerRoles> roles = server::ServerRoles::parse(c.text);
        ASSERT_EQ(roles.has_value(), c.valid) << c.text;
        if (!roles) continue;
        EXPECT_EQ(roles->names(), c.names) << c.text;
    }
    EXPECT_EQ(server::ServerRoles{}.names(), "game,registration,table");
}

}  // namespace
}  // namespace servertest
