// The parts of a composite action, in order. The sequences a screen runs
// for every shot have two to four parts: those are kept inside the action,
// and only longer lists ask the heap for room.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/Action.h"

namespace engine {

class ActionList {
public:
    ActionList() = default;
    // Null entries are skipped.
    template <class Iterator>
    ActionList(Iterator first, Iterator last) {
        for (; first != last; ++first)
            if (*first) push(*first);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    RefPtr<TimedAction>& operator[](std::size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
    const RefPtr<TimedAction>& operator[](std::size_t i) const {
        return i < kInline ? inline_[i] : more_[i - kInline];
    }

private:
    static constexpr std::size_t kInline = 4;

    void push(TimedAction* action) {
        if (size_ < kInline)
            inline_[size_] = action;
        else
            more_.emplace_back(action);
        ++size_;
    }

    std::array<RefPtr<TimedAction>, kInline> inline_;
    std::vector<RefPtr<TimedAction>> more_;
    std::size_t size_ = 0;
};

}  // namespace engine
