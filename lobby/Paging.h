// Pages of goods tiles, as the shop and the inventory turn them: how many
// pages a list makes, which page numbers a screen accepts, and the page bar's
// buttons for the page shown.
#pragma once

#include <cstddef>

#include "engine/Node.h"

namespace lobby {

int pageCount(std::size_t entries, int perPage);
// A page below 1, or past the last while there is more than one, is refused.
bool acceptsPage(int page, int pages);
// Prev and next around the number; none of them for an empty list, no prev on
// page 1 and no next on the last page.
void showPageBar(engine::Node* prev, engine::Node* number, engine::Node* next, int page, int pages);

}  // namespace lobby
