// Where a server keeps its store, as the --store flag names it:
// "sqlite:PATH" for the embedded file, or a libpq URI
// ("postgresql://USER@HOST:PORT/DB", also "?host=/socket/dir") for the
// shared database. openStore gives a fresh connection to it: the server
// calls it once for each thread that uses the store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/store/SqliteStore.h"

namespace server {

struct StoreUrl {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    std::string target;  // the file's path, or the whole URI for libpq

    // None for text of neither form (or an empty path).
    static std::optional<StoreUrl> parse(const std::string& text);
    static StoreUrl sqliteFile(const std::string& path) { return {Kind::Sqlite, path}; }
    // "sqlite" or "postgresql": the ready line names the kind, never the URI (it may hold a password).
    const char* kindName() const;
};

// Opens (and creates or migrates) the store; null with `error` set. The
// options that are not SQLite's own (the password rounds, the card
// attempts, the session idle time) apply to either kind.
std::unique_ptr<Store> openStore(const StoreUrl& url, const SqliteOptions& options, std::string& error);

}  // namespace server
