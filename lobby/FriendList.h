// The friends screen's list rules, apart from its nodes: the pager's window
// of page buttons, the name filter of the search, and the list edits of an
// accepted or rejected friend request. Entries are the six texts per friend
// of the friend-list cache (avatar, name, balance, level, online, status).
#pragma once

#include <string>
#include <vector>

#include "shell/WorkerCaches.h"

namespace lobby {

constexpr int kFriendsPerPage = 4;
constexpr std::size_t kNameField = 1;
constexpr std::size_t kStatusField = 5;

// Pages needed for `entries` rows, four a page.
int pageCount(std::size_t entries);

struct PageButton {
    int page = 0;
    std::string label;  // the number, or "..." at a cut end of the window
    bool chosen = false;
    bool enabled = true;
};

// The page buttons around `current`: up to three before and three after it
// (seven from the first page while near the start), a cut end shown as "...".
std::vector<PageButton> pageButtons(int current, int pages);

// A search text is at most 12 ASCII letters or digits.
bool validSearchText(const std::string& text);
// Keeps the entries whose lower-cased name begins with the lower-cased text.
void keepNamesStartingWith(TextRows& rows, const std::string& text);

// The request of `name` becomes a friend: status "1", moved just before the
// first remaining friend whose status is "1" (or to the end). False when no
// entry has that name.
bool acceptRequest(TextRows& rows, const std::string& name);
// The first entry of `name` leaves the list. False when there is none.
bool rejectRequest(TextRows& rows, const std::string& name);

}  // namespace lobby
