// Reference-counted boxed values, for the engine objects that the kit keeps
// on nodes (numeric tags, user objects) and for arguments handed to
// callbacks as engine objects. Each box holds one value and can be changed.
#pragma once

#include <string>
#include <utility>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

template <class T>
class Boxed : public Ref {
public:
    static Boxed* create(T value) {
        auto* box = new Boxed(std::move(value));
        box->autorelease();
        return box;
    }
    const T& getValue() const { return value_; }
    void setValue(T value) { value_ = std::move(value); }

private:
    explicit Boxed(T value) : value_(std::move(value)) {}
    T value_;
};

using Integer = Boxed<int>;
using Float = Boxed<float>;
using Bool = Boxed<bool>;
using String = Boxed<std::string>;
using PointValue = Boxed<Point>;

}  // namespace engine
