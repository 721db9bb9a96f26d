// Which of the three servers one process runs (--roles): the game server
// (lobby, accounts, shop), the registration server and the table server.
// Any number of processes with any roles may share one store.
#pragma once

#include <optional>
#include <string>

namespace server {

struct ServerRoles {
    bool game = true;
    bool registration = true;
    bool table = true;

    // "game,registration,table" or any non-empty part of it, each role once;
    // none for anything else.
    static std::optional<ServerRoles> parse(const std::string& text);
    // The roles served, in that order, joined by commas.
    std::string names() const;
};

}  // namespace server
