/*
 * Works out the pager of the friends screen and edits its rows in place, without touching nodes or
 * the server. A row is found by its name text alone and the first match wins, so two rows with the
 * same name cannot be told apart. The editing functions change the caller's rows directly, so a
 * page count taken before such a call may be stale after it.
 */
#include "lobby/FriendList.h"

#include <algorithm>
#include <cctype>

#include "shell/WireHelpers.h"

namespace lobby {

namespace {

constexpr std::size_t kMaxSearch = 12;

const std::string& nameOf(const std::vector<std::string>& row) {
    static const std::string none;
    return row.size() > kNameField ? row[kNameField] : none;
}

bool isFriend(const std::vector<std::string>& row) {
    return row.size() > kStatusField && row[kStatusField] == "1";
}

TextRows::iterator findName(TextRows& rows, const std::string& name) {
    return std::find_if(rows.begin(), rows.end(), [&](const std::vector<std::string>& r) { return nameOf(r) == name; });
}

}  // namespace

int pageCount(std::size_t entries) {
    // Rounds up: 9 entries give (9 + 3) / 4 = 3 pages, and an empty list gives 0 pages, not 1.
    return static_cast<int>((entries + kFriendsPerPage - 1) / kFriendsPerPage);
}

std::vector<PageButton> pageButtons(int current, int pages) {
    std::vector<PageButton> out;
    const int first = current - 3;
    // Page 5 of 10 gives the window 2 to 8, with both ends cut; page 1 of 10 gives -2 to 7, where
    // the numbers below 1 are skipped and only 7 is cut.
    const int last = current <= 3 ? 7 : current + 3;
    for (int n = first; n <= last && n <= pages; ++n) {
        if (n <= 0) continue;
        PageButton b;
        b.page = n;
        b.chosen = n == current;
        b.enabled = !b.chosen;
        const bool end = n == first || n == last;
        if (end && n != 1 && n != pages) {
            b.label = "...";
            b.enabled = false;
        } else {
            b.label = std::to_string(n);
        }
        out.push_back(b);
    }
    return out;
}

bool validSearchText(const std::string& text) {
    return text.size() <= kMaxSearch && std::all_of(text.begin(), text.end(), [](char c) {
               // A negative char passed to isalnum would be undefined behaviour, hence the cast.
               const auto u = static_cast<unsigned char>(c);
               return u < 0x80 && std::isalnum(u) != 0;
           });
}

void keepNamesStartingWith(TextRows& rows, const std::string& text) {
    const std::string prefix = shell::lowerAscii(text);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::vector<std::string>& r) {
                                  // A name shorter than the prefix compares unequal and is
                                  // dropped, while an empty prefix keeps every row.
                                  return shell::lowerAscii(nameOf(r)).compare(0, prefix.size(), prefix) != 0;
                              }),
               rows.end());
}

bool acceptRequest(TextRows& rows, const std::string& name) {
    const auto found = findName(rows, name);
    if (found == rows.end()) return false;
    std::vector<std::string> entry = std::move(*found);
    rows.erase(found);
    if (entry.size() > kStatusField) entry[kStatusField] = "1";
    // Searched only after the erase, which invalidates earlier iterators. With statuses 0, 0, 1,
    // accepting the first row makes it the second.
    const auto firstFriend = std::find_if(rows.begin(), rows.end(), isFriend);
    rows.insert(firstFriend, std::move(entry));
    return true;
}

bool rejectRequest(TextRows& rows, const std::string& name) {
    const auto found = findName(rows, name);
    if (found == rows.end()) return false;
    rows.erase(found);
    return true;
}

}  // namespace lobby
