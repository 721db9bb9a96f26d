/*
 * Sorts a store address by its prefix and opens the matching kind of store. The sqlite prefix is
 * cut off to leave a path, while a PostgreSQL URI stays whole because libpq reads the scheme
 * itself.
 */
#include "server/store/StoreUrl.h"

#include "server/store/PgStore.h"

namespace server {

std::optional<StoreUrl> StoreUrl::parse(const std::string& text) {
    const std::string sqlite = "sqlite:";
    // compare looks at no more than seven characters here, so shorter text just fails to match;
    // "sqlite:a.db" yields the path "a.db".
    if (text.compare(0, sqlite.size(), sqlite) == 0) {
        if (text.size() == sqlite.size()) return std::nullopt;
        return sqliteFile(text.substr(sqlite.size()));
    }
    // libpq takes both spellings of the scheme.
    for (const char* scheme : {"postgresql://", "postgres://"}) {
        if (text.compare(0, std::char_traits<char>::length(scheme), scheme) == 0) return StoreUrl{Kind::Postgresql, text};
    }
    return std::nullopt;
}

const char* StoreUrl::kindName() const { return kind == Kind::Sqlite ? "sqlite" : "postgresql"; }

std::unique_ptr<Store> openStore(const StoreUrl& url, const SqliteOptions& options, std::string& error) {
    if (url.kind == StoreUrl::Kind::Sqlite) return SqliteStore::open(url.target, options, error);
    PgOptions pg;
    pg.passwordIterations = options.passwordIterations;
    pg.cardAttemptsPerDay = options.cardAttemptsPerDay;
    pg.sessionIdleSeconds = options.sessionIdleSeconds;
    return PgStore::open(url.target, pg, error);
}

}  // namespace server
