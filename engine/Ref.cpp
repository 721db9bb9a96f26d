#include "engine/Ref.h"

#include <algorithm>

namespace engine {

void Ref::release() {
    if (count_ == 0) return;  // a double release is a bug upstream; never delete twice
    if (--count_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::instance().add(this);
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
