/*
 * Works out cell positions for a scrolling table. reset stacks the cells along the axis and stores
 * their starts and the content size, from which the other functions answer, so it must run again
 * whenever a size changes. Vertical starts count down from the top and are flipped where y-up
 * coordinates are needed.
 */
#include "engine/TableLayout.h"

#include <algorithm>

namespace engine {

float TableLayout::axisSize(const Size& s) const {
    const float v = direction_ == ScrollDirection::Vertical ? s.height : s.width;
    // Negative sizes count as zero, which keeps starts_ in ascending order for the binary search
    // in visibleRange.
    return v > 0.f ? v : 0.f;
}

void TableLayout::reset(ScrollDirection direction, const Size& viewSize, const std::vector<Size>& cellSizes) {
    direction_ = direction;
    view_ = viewSize;
    sizes_ = cellSizes;
    starts_.assign(cellSizes.size(), 0.f);
    float along = 0.f;
    float across = 0.f;
    for (std::size_t i = 0; i < cellSizes.size(); ++i) {
        starts_[i] = along;
        along += axisSize(cellSizes[i]);
        across = std::max(across, direction == ScrollDirection::Vertical ? cellSizes[i].width : cellSizes[i].height);
    }
    content_ = direction == ScrollDirection::Vertical ? Size(std::max(across, view_.width), along)
                                                      : Size(along, std::max(across, view_.height));
}

Rect TableLayout::cellRect(std::size_t index) const {
    if (index >= starts_.size()) return {};
    const Size& s = sizes_[index];
    if (direction_ == ScrollDirection::Horizontal) return {starts_[index], 0.f, axisSize(s), s.height};
    const float h = axisSize(s);
    // In content 300 high, a cell starting at 100 with height 50 gets y = 300 - 100 - 50 = 150.
    return {0.f, content_.height - starts_[index] - h, s.width, h};
}

Point TableLayout::minOffset() const {
    if (direction_ == ScrollDirection::Horizontal) return {std::min(0.f, view_.width - content_.width), 0.f};
    return {0.f, view_.height - content_.height};
}

Point TableLayout::maxOffset() const {
    if (direction_ == ScrollDirection::Horizontal) return {0.f, 0.f};
    return {0.f, std::max(0.f, view_.height - content_.height)};
}

Point TableLayout::clampOffset(const Point& offset) const {
    // std::clamp needs lo <= hi. For a short vertical table both are equal: view 200 and content
    // 150 give 50.
    const Point lo = minOffset();
    const Point hi = maxOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

TableLayout::Range TableLayout::visibleRange(const Point& offset) const {
    // The visible window along the axis, measured from the content's start.
    float from = 0.f;
    float to = 0.f;
    if (direction_ == ScrollDirection::Horizontal) {
        from = -offset.x;
        to = from + view_.width;
    } else {
        // With content 300, view 100 and offset -200, top is 100 and the window runs from 0 to
        // 100, the first cells.
        const float top = content_.height + offset.y;  // content top in view space
        from = top - view_.height;
        to = from + view_.height;
    }
    Range r;
    const auto firstEnd =
        std::upper_bound(starts_.begin(), starts_.end(), from, [&](float v, float start) { return v < start; });
    // The search finds the first cell starting beyond the window's edge; the one before it may
    // still reach in. Cells ending at or before the edge are then passed over.
    std::size_t first = static_cast<std::size_t>(firstEnd - starts_.begin());
    first = first > 0 ? first - 1 : 0;
    while (first < starts_.size() && starts_[first] + axisSize(sizes_[first]) <= from) ++first;
    std::size_t last = first;
    while (last < starts_.size() && starts_[last] < to) ++last;
    r.first = first;
    r.last = last;
    return r;
}

}  // namespace engine
