// The watch over the online table's link: quiet only counts while an own
// shot waits for its relay, and messages flowing again end it.
#include "table/RelayWatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace tabletest {
namespace {

using table::RelayWatch;

// Steps of one frame each, as the table takes them.
void run(RelayWatch& watch, double seconds) {
    constexpr float kFrame = 1.f / 60.f;
    for (double t = 0; t < seconds; t += kFrame) watch.step(kFrame);
}

TEST(RelayWatch, QuietIsUnstableOnlyWhileAnOwnShotWaitsForItsRelay) {
    struct Case {
        const char* what;
        std::function<void(RelayWatch&)> story;
        bool unstable;
    } cases[] = {
        {"nothing heard for long, no shot of ours", [](RelayWatch& w) { run(w, 20); }, false},
        {"a shot unanswered, 5 s of nothing", [](RelayWatch& w) { w.shotSent(); run(w, 5.1); }, true},
        {"a shot unanswered, not yet 5 s", [](RelayWatch& w) { w.shotSent(); run(w, 4.9); }, false},
        // The table was quiet before it shot: the shot's own wait counts.
        {"long quiet, then a shot 1 s ago", [](RelayWatch& w) { run(w, 30); w.shotSent(); run(w, 1); }, false},
        {"a shot relayed, then quiet",
         [](RelayWatch& w) { w.shotSent(); run(w, 0.2); w.heard(); w.ownShotRelayed(); run(w, 10); }, false},
        {"other messages keep coming while the relay does not",
         [](RelayWatch& w) {
             w.shotSent();
             for (int i = 0; i < 10; ++i) { run(w, 1); w.heard(); }
         },
         false},
        {"unstable, then a message: the silence's shots are given up",
         [](RelayWatch& w) { w.shotSent(); run(w, 6); w.heard(); run(w, 10); }, false},
        {"given up, then a new shot that goes unanswered",
         [](RelayWatch& w) { w.shotSent(); run(w, 6); w.heard(); w.shotSent(); run(w, 5.1); }, true},
    };
    for (const Case& c : cases) {
        RelayWatch watch;
        c.story(watch);
        EXPECT_EQ(watch.unstable(), c.unstable) << c.what;
    }
}

}  // namespace
}  // namespace tabletest
