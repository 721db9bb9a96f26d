/*
 * Scrolls a container node inside a clipped view and keeps cells only for the indices in view.
 * Touches, update and setContentOffset change one number in motion_, the offset along the
 * scrolling axis; applyOffset then copies it to the container and refreshCells brings the cells
 * into line. Cells move between used_ (shown) and free_ (waiting for dequeueCell), and the data
 * source fills them. The layout and the motion limits come from reloadData, which first runs when
 * the view enters the scene.
 */
#include "engine/TableView.h"

#include <algorithm>

namespace engine {

TableViewCell* TableViewCell::create() {
    return createNode<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return createNodeWith(new TableView(), &TableView::initWithViewSize, dataSource, viewSize);
}

bool TableView::initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ClipNode::init()) return false;
    dataSource_ = dataSource;
    viewSize_ = viewSize;
    setContentSize(viewSize);
    container_ = Node::create();
    addChild(container_, 0);
    registerTouch();
    scheduleUpdate();
    return true;
}

void TableView::registerTouch() {
    TouchListener l;
    l.swallowTouches = true;
    l.onBegan = [this](const Touch& t) { return touchBegan(t); };
    l.onMoved = [this](const Touch& t) { touchMoved(t); };
    l.onEnded = [this](const Touch& t) { touchEnded(t); };
    l.onCancelled = [this](const Touch& t) { touchEnded(t); };
    EventDispatcher::instance().addTouchListener(std::move(l), this);
    setClipsTouches(true);
}

void TableView::onEnter() {
    ClipNode::onEnter();
    if (!loaded_) reloadData();
}

// A drag cut short by leaving the scene must give up its touch here, because touchBegan refuses
// new touches while activeTouch_ is set.
void TableView::onExit() {
    ClipNode::onExit();
    activeTouch_ = -1;
    if (motion_.isDragging()) motion_.endDrag();
}

// Before the first load only the value is stored; onEnter lays the table out later.
void TableView::setDirection(ScrollDirection direction) {
    direction_ = direction;
    if (loaded_) reloadData();
}

void TableView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
    if (loaded_) reloadData();
}

void TableView::resetLimits() {
    const Point lo = layout_.minOffset(), hi = layout_.maxOffset();
    motion_.setLimits(axis(lo), axis(hi));
}

// Every shown cell goes back to free_ first, since its index and size may no longer hold. A later
// reload keeps the scroll position, while the first one picks the start.
void TableView::reloadData() {
    while (!used_.empty()) recycle(used_.size() - 1);
    const std::size_t count = dataSource_ ? dataSource_->numberOfCellsInTableView(*this) : 0;
    sizes_.clear();
    for (std::size_t i = 0; i < count; ++i) sizes_.push_back(dataSource_->tableCellSizeForIndex(*this, i));
    layout_.reset(direction_, viewSize_, sizes_);
    resetLimits();
    // The first load shows the start: the top of a vertical table, the
    // left end of a horizontal one.
    if (!loaded_) {
        // Content space has its origin at the bottom, so the top shows at the lowest offset: view
        // height 300 and content height 1000 give 300 - 1000 = -700.
        const Point start = direction_ == ScrollDirection::Vertical ? layout_.minOffset() : layout_.maxOffset();
        motion_.setValue(axis(start), false);
    }
    loaded_ = true;
    // Setting the value to itself puts the old position through the new limits, which matters when
    // the content has shrunk.
    motion_.setValue(motion_.value(), false);
    applyOffset();
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = std::move(free_.back());
    free_.pop_back();
    // The caller gets it as a factory would hand it out.
    cell->retain();
    // The retained count passes to the autorelease pool, because the local RefPtr drops its own on
    // return.
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(std::size_t idx) const {
    for (const auto& cell : used_)
        if (cell->getIdx() == idx) return cell.get();
    return nullptr;
}

Point TableView::offsetFor(float value) const {
    return direction_ == ScrollDirection::Vertical ? Point(0.f, value) : Point(value, 0.f);
}

Point TableView::getContentOffset() const {
    return container_->getPosition();
}

void TableView::setContentOffset(const Point& offset, bool animated) {
    motion_.setValue(axis(offset), animated);
    applyOffset();
}

void TableView::applyOffset() {
    const Point next = offsetFor(motion_.value());
    // Compared before the position is overwritten. The delegate is told last, so it finds the
    // cells already matching the new offset.
    const bool moved = next != container_->getPosition();
    container_->setPosition(next);
    refreshCells();
    if (moved && delegate_) delegate_->scrollViewDidScroll(*this);
}

void TableView::recycle(std::size_t usedIndex) {
    // This reference keeps the cell alive while both used_ and the container let go of it.
    RefPtr<TableViewCell> cell = used_[usedIndex];
    used_.erase(used_.begin() + static_cast<std::ptrdiff_t>(usedIndex));
    cell->removeFromParent(false);
    cell->setIdx(TableViewCell::kNoIndex);
    free_.push_back(std::move(cell));
}

// Cells that left the view are recycled before new ones are requested, so the data source can
// dequeue them in the same pass.
void TableView::refreshCells() {
    if (!dataSource_) return;
    const TableLayout::Range range = layout_.visibleRange(container_->getPosition());
    // Runs backwards because recycle erases from used_, which shifts only entries already visited.
    for (std::size_t i = used_.size(); i-- > 0;) {
        const std::size_t idx = used_[i]->getIdx();
        // The range is half-open: for [3, 7) cells 2 and 7 go, and 3 to 6 stay.
        if (idx < range.first || idx >= range.last) recycle(i);
    }
    for (std::size_t idx = range.first; idx < range.last; ++idx) {
        if (cellAtIndex(idx)) continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(*this, idx);
        // A null cell leaves a gap, and the index is asked for again at the next refresh.
        if (!cell) continue;
        cell->setIdx(idx);
        const Rect r = layout_.cellRect(idx);
        // With the anchor at the bottom-left, position and content size form the cell's rectangle,
        // which touchEnded relies on for its hit test.
        cell->setAnchorPoint({0.f, 0.f});
        cell->setPosition(r.origin);
        cell->setContentSize(r.size);
        if (cell->getParent() != container_) {
            cell->removeFromParent(false);
            container_->addChild(cell);
        }
        used_.emplace_back(cell);
    }
}

bool TableView::shownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool TableView::touchBegan(const Touch& touch) {
    if (activeTouch_ >= 0 || !shownOnScreen() || !containsWorldPoint(touch.location)) return false;
    activeTouch_ = touch.id;
    // Measured in the view's space, not the container's, because the container moves with the drag
    // and would distort the next delta.
    lastDragAxis_ = axis(convertToNodeSpace(touch.location));
    motion_.beginDrag();
    return true;
}

void TableView::touchMoved(const Touch& touch) {
    if (touch.id != activeTouch_) return;
    const float now = axis(convertToNodeSpace(touch.location));
    const float delta = now - lastDragAxis_;
    lastDragAxis_ = now;
    motion_.drag(delta);
    // Without bounce the ends are hard stops.
    if (!bounceable_) motion_.setValue(motion_.value(), false);
    applyOffset();
}

void TableView::touchEnded(const Touch& touch) {
    if (touch.id != activeTouch_) return;
    activeTouch_ = -1;
    motion_.endDrag();
    // Only the start and end points count: a shift of (3, 4) is a distance of 5 and still a tap.
    if (touch.location.distance(touch.startLocation) > kTapSlop || !delegate_) return;
    const Point inContainer = container_->convertToNodeSpace(touch.location);
    for (const auto& cell : used_) {
        if (!Rect(cell->getPosition(), cell->getContentSize()).contains(inContainer)) continue;
        RefPtr<TableViewCell> keep = cell;  // the delegate may reload the table
        // Return straight after this call, since a reload by the delegate changes used_ and
        // invalidates the loop.
        delegate_->tableCellTouched(*this, *keep);
        return;
    }
}

void TableView::update(float dt) {
    if (!motion_.isMoving() && !motion_.isDragging()) return;
    motion_.step(dt);
    applyOffset();
}

}  // namespace engine
