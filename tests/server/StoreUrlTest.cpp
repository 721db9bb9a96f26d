// The --store flag's forms: a SQLite path or a libpq URI, nothing else.
#include <gtest/gtest.h>

#include "server/store/StoreUrl.h"

namespace servertest {
namespace {

// Each row goes through StoreUrl::parse, and a valid one is then checked for its kind, its target
// and its printed kind name.
TEST(StoreUrl, EachFormNamesItsKindAndTargetAndOtherTextIsRefused) {
    using Kind = server::StoreUrl::Kind;
    struct Case {
        const char* text;
        bool valid;
        Kind kind;
        const char* target;
    };
    // A SQLite target is the text after "sqlite:", so "sqlite:relative.db" gives "relative.db",
    // while a libpq URI stays whole, scheme included. A prefix with no path behind it is refused
    // like a bare path.
    const Case cases[] = {
        {"sqlite:/var/lib/fish/fishserver.db", true, Kind::Sqlite, "/var/lib/fish/fishserver.db"},
        {"sqlite:relative.db", true, Kind::Sqlite, "relative.db"},
        {"postgresql://fish@db.example:5432/fishtable", true, Kind::Postgresql,
         "postgresql://fish@db.example:5432/fishtable"},
        {"postgresql://fish@/fishtable?host=/run/postgresql", true, Kind::Postgresql,
         "postgresql://fish@/fishtable?host=/run/postgresql"},
        {"postgres://fish@db/fishtable", true, Kind::Postgresql, "postgres://fish@db/fishtable"},
        {"sqlite:", false, Kind::Sqlite, ""},
        {"/var/lib/fish/fishserver.db", false, Kind::Sqlite, ""},
        {"mysql://fish@db/fishtable", false, Kind::Sqlite, ""},
        {"", false, Kind::Sqlite, ""},
    };
    for (const Case& c : cases) {
        const std::optional<server::StoreUrl> url = server::StoreUrl::parse(c.text);
        ASSERT_EQ(url.has_value(), c.valid) << c.text;
        // In a refused row the kind and target are only fillers and are not compared.
        if (!url) continue;
        EXPECT_EQ(url->kind, c.kind) << c.text;
        EXPECT_EQ(url->target, c.target) << c.text;
        // Both spellings of the libpq scheme share one kind name, "postgresql".
        EXPECT_STREQ(url->kindName(), c.kind == Kind::Sqlite ? "sqlite" : "postgresql") << c.text;
    }
}

}  // namespace
}  // namespace servertest
