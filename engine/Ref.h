// Intrusive reference counting for engine objects (nodes, actions, textures,
// boxed values). Every engine object starts with one reference held by its
// creator; `create…` factories hand that reference to the release pool so the
// caller gets an object that lives until the end of the frame unless something
// retains it. RefPtr<T> is the owning handle for members that must keep an
// object alive on their own.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() {
        if (count_ != kDestroying) ++count_;
    }
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Hands one reference to the release pool, which drops it at the end of
    // the frame. Returns this for chaining in factories.
    Ref* autorelease();
    unsigned referenceCount() const { return count_ == kDestroying ? 0 : count_; }

protected:
    Ref() = default;

private:
    static constexpr unsigned kDestroying = ~0u;
    unsigned count_ = 1;
};

// Keeps autoreleased objects until drain(), which the director calls as the
// last thing of every frame. Engine thread only.
class ReleasePool {
public:
    static ReleasePool& instance();

    void add(Ref* object) { objects_.push_back(object); }
    // Releases everything added so far, including objects autoreleased by the
    // destructors that run during the drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

    ~ReleasePool();

private:
    ReleasePool() = default;
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;  // kept between frames so draining allocates nothing
};

// Owning handle: retains on acquisition, releases on reset or destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    RefPtr(RefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        RefPtr(other).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr(std::move(other)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(ptr_, nullptr)) old->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* other) const { return ptr_ == other; }
    bool operator!=(const T* other) const { return ptr_ != other; }

private:
    T* ptr_ = nullptr;
};

// Constructs T with one reference and puts it into the release pool: the
// shape of every `create…` factory.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

}  // namespace engine
