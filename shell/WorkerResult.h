// What a worker hands over with its outcome code: the data it filled on its
// own thread (a player record, a leaderboard page, a join record), which
// lands in the screen's cache only when the screen takes the outcome. Until
// then the worker owns it, so nothing is ever written into memory a screen
// has freed. Each kind says, where it fills the data, where the data lands.
// Used by the request workers and the screens that read their slots.
#pragma once

#include <memory>
#include <utility>

namespace shell {

class WorkerResult {
public:
    // Keeps `data` until `land` moves it into its cache on the engine thread.
    template <class Data, class Land>
    void hold(Data data, Land land) {
        held_ = std::make_unique<Holder<Data, Land>>(std::move(data), std::move(land));
    }
    bool empty() const { return held_ == nullptr; }
    // Engine thread, when the screen takes the outcome.
    void land() {
        if (held_) held_->land();
    }

private:
    struct Held {
        virtual ~Held() = default;
        virtual void land() = 0;
    };
    template <class Data, class Land>
    struct Holder : Held {
        Holder(Data d, Land l) : data(std::move(d)), into(std::move(l)) {}
        void land() override { into(data); }
        Data data;
        Land into;
    };
    std::unique_ptr<Held> held_;
};

}  // namespace shell
