// A scrolling list of cells, asked from a data source: the room grid and
// every other list of the lobby. Cells are reused (dequeueCell) as they
// scroll out of the view; reloadData asks the data source again for the
// count and every cell size. A vertical table fills from the top. Dragging
// scrolls along the table's axis with a bounce at the ends; drawing is
// clipped to the view's rectangle, and a touch outside it reaches no cell.
//
// The view's own touch listener sits on the view node (scene-graph order),
// so the buttons inside its cells are asked first; a non-swallowing cell
// button lets the same touch reach the view, which scrolls without sending
// the cell anything.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/ClipNode.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/ScrollMotion.h"
#include "engine/TableLayout.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
    static TableViewCell* create();
    std::size_t getIdx() const { return idx_; }
    void setIdx(std::size_t idx) { idx_ = idx; }

private:
    std::size_t idx_ = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfCellsInTableView(TableView& table) = 0;
    virtual Size tableCellSizeForIndex(TableView& table, std::size_t idx) = 0;
    // A dequeued cell refilled, or a new one (autoreleased).
    virtual TableViewCell* tableCellAtIndex(TableView& table, std::size_t idx) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A touch that began and ended on the cell without scrolling the view.
    virtual void tableCellTouched(TableView& table, TableViewCell& cell) = 0;
    virtual void scrollViewDidScroll(TableView& table) {}
};

class TableView : public ClipNode {
public:
    // A touch that moves no further than this is a tap on a cell.
    static constexpr float kTapSlop = 5.f;

    // The data source and delegate are not owned; they must outlive the view
    // (they are normally the layer that holds it).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    [[nodiscard]] bool initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    void setDirection(ScrollDirection direction);
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }
    Size getContentSize() const { return layout_.contentSize(); }

    void reloadData();
    // A cell that left the view, for the data source to refill; null when none.
    TableViewCell* dequeueCell();
    // The cell shown for an index, or null when it is not in view.
    TableViewCell* cellAtIndex(std::size_t idx) const;
    std::size_t numberOfCells() const { return layout_.count(); }

    // The container's position inside the view (see TableLayout).
    Point getContentOffset() const;
    void setContentOffset(const Point& offset, bool animated = false);
    Point minContainerOffset() const { return layout_.minOffset(); }
    Point maxContainerOffset() const { return layout_.maxOffset(); }
    bool isDragging() const { return motion_.isDragging(); }
    bool isScrolling() const { return motion_.isMoving(); }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

private:
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    bool shownOnScreen() const;
    float axis(const Point& p) const { return direction_ == ScrollDirection::Vertical ? p.y : p.x; }
    Point offsetFor(float value) const;
    void applyOffset();
    void refreshCells();
    void recycle(std::size_t usedIndex);
    void resetLimits();
    void registerTouch();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounceable_ = true;
    bool loaded_ = false;
    Size viewSize_;
    Node* container_ = nullptr;  // a child: the view keeps it
    TableLayout layout_;
    ScrollMotion motion_;
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> free_;
    std::vector<Size> sizes_;
    int activeTouch_ = -1;
    float lastDragAxis_ = 0.f;
};

}  // namespace engine
