/*
 * Does page arithmetic with pages counted from 1.
 */
#include "lobby/Paging.h"

namespace lobby {

// Rounds up: 13 entries at 6 a page give 18 / 6 = 3. perPage must be above 0.
int pageCount(std::size_t entries, int perPage) {
    return static_cast<int>((entries + static_cast<std::size_t>(perPage) - 1) / static_cast<std::size_t>(perPage));
}

// Page 1 passes even with 0 pages, so an empty list can be shown.
bool acceptsPage(int page, int pages) {
    return page >= 1 && (page <= pages || page == 1);
}

void showPageBar(engine::Node* prev, engine::Node* number, engine::Node* next, int page, int pages) {
    const bool any = pages > 0;
    number->setVisible(any);
    prev->setVisible(any && page > 1);
    next->setVisible(any && page < pages);
}

}  // namespace lobby
