// A guard for objects whose callbacks may call back into them: each public
// call that changes the object holds one, and when the outermost of the
// nested calls returns, `settle` runs (a sweep, the destruction of removed
// callbacks). Inner calls leave that to it, since an outer one may still
// hold an element by index. Used by the Scheduler and the ActionRunner.
#pragma once

namespace engine {

template <class Settle>
class OutermostCall {
public:
    OutermostCall(int& depth, Settle settle) : depth_(depth), settle_(settle) { ++depth_; }
    ~OutermostCall() {
        if (--depth_ == 0) settle_();
    }
    OutermostCall(const OutermostCall&) = delete;
    OutermostCall& operator=(const OutermostCall&) = delete;

private:
    int& depth_;
    Settle settle_;
};

}  // namespace engine
