#include "engine/Ref.h"

#include <algorithm>

namespace engine {

// While the destructor runs the count holds a mark instead of zero, so that
// a retain and release made during the destruction (a clean-up that holds
// the dying object for a moment) cannot start a second delete. A release
// after the delete cannot be caught here: the memory is gone.
void Ref::release() {
    if (count_ == kDestroying || --count_ > 0) return;
    count_ = kDestroying;
    delete this;
}

Ref* Ref::autorelease() {
    // An object being destroyed must not reach the pool, whose drain would
    // release it after the delete.
    if (count_ != kDestroying) ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance() {
    static ReleasePool pool;
    return pool;
}

void ReleasePool::drain() {
    while (!objects_.empty()) {
        draining_.swap(objects_);
        for (Ref* object : draining_) object->release();
        draining_.clear();
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

ReleasePool::~ReleasePool() {
    drain();
}

}  // namespace engine
