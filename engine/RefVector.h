// An ordered list of engine objects that holds one reference to each entry,
// e.g. the kit's numeric tags (a list of Float boxes) or a screen's list of
// its fish. Null entries are refused. Copies share the objects and retain
// them again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

template <class T>
class RefVector {
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
    RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        RefVector moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~RefVector() { clear(); }

    void swap(RefVector& other) noexcept { items_.swap(other.items_); }

    void pushBack(T* object) {
        if (!object) return;
        object->retain();
        items_.push_back(object);
    }
    // An index past the end appends.
    void insert(std::size_t index, T* object) {
        if (!object) return;
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
    }
    void replace(std::size_t index, T* object) {
        if (!object || index >= items_.size()) return;
        object->retain();
        std::swap(items_[index], object);
        object->release();
    }
    void erase(std::size_t index) {
        if (index >= items_.size()) return;
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // Removes the first occurrence; false when it is not in the list.
    bool eraseObject(const T* object) {
        const std::size_t index = indexOf(object);
        if (index == kNotFound) return false;
        erase(index);
        return true;
    }
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* object : old) object->release();
    }
    void reserve(std::size_t count) { items_.reserve(count); }

    // Null past the end.
    T* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    T* front() const { return items_.empty() ? nullptr : items_.front(); }
    T* back() const { return items_.empty() ? nullptr : items_.back(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    std::size_t indexOf(const T* object) const {
        const auto it = std::find(items_.begin(), items_.end(), object);
        return it == items_.end() ? kNotFound : static_cast<std::size_t>(it - items_.begin());
    }
    bool contains(const T* object) const { return indexOf(object) != kNotFound; }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    void retainAll() {
        for (T* object : items_) object->retain();
    }
    std::vector<T*> items_;
};

}  // namespace engine
