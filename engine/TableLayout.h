// Where the cells of a table view sit inside its scrolled container, and
// which of them a given scroll offset shows. The table view asks its data
// source for the sizes at every reload and keeps this as plain numbers.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

enum class ScrollDirection { Vertical, Horizontal };

class TableLayout {
public:
    // Cell sizes are along the scrolling axis; a vertical table puts cell 0
    // at the top of its content.
    void reset(ScrollDirection direction, const Size& viewSize, const std::vector<Size>& cellSizes);

    std::size_t count() const { return starts_.size(); }
    Size contentSize() const { return content_; }
    // The cell's rectangle in content space (origin bottom-left).
    Rect cellRect(std::size_t index) const;

    // The container's offset inside the view: positions are content-space
    // points plus the offset. A vertical table whose content is shorter than
    // the view sits at the top, so its only offset is view height - content
    // height; otherwise the offset runs from (view - content) to 0.
    Point minOffset() const;
    Point maxOffset() const;
    Point clampOffset(const Point& offset) const;

    // Half-open range [first, last) of the cells that meet the view.
    struct Range {
        std::size_t first = 0;
        std::size_t last = 0;
    };
    Range visibleRange(const Point& offset) const;

private:
    float axisSize(const Size& s) const;

    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size view_;
    Size content_;
    std::vector<float> starts_;  // along the axis, from the content's start (top or left)
    std::vector<Size> sizes_;
};

}  // namespace engine
