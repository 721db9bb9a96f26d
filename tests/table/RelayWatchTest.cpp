// The watch over the online table's link: quiet only counts while an own
// shot waits for its relay, and messages flowing again end it.
#include "table/RelayWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabletest {
namespace {

using table::RelayWatch;

// What happens to the table, in order: its own shot goes out, its relay
// comes back, some other message comes, or time passes (one frame a step).
struct Event {
    enum Kind { Shot, Relayed, Heard, Wait } kind;
    double seconds = 0;
};

void play(RelayWatch& watch, const std::vector<Event>& story) {
    constexpr float kFrame = 1.f / 60.f;
    for (const Event& e : story) {
        if (e.kind == Event::Shot) watch.shotSent();
        if (e.kind == Event::Relayed) watch.ownShotRelayed();
        if (e.kind == Event::Heard) watch.heard();
        for (double t = 0; e.kind == Event::Wait && t < e.seconds; t += kFrame) watch.step(kFrame);
    }
}

TEST(RelayWatch, QuietIsUnstableOnlyWhileAnOwnShotWaitsForItsRelay) {
    const Event shot{Event::Shot}, relayed{Event::Relayed}, heard{Event::Heard};
    const auto wait = [](double s) { return Event{Event::Wait, s}; };
    std::vector<Event> chatter = {shot};
    for (int i = 0; i < 10; ++i) chatter.insert(chatter.end(), {wait(1), heard});
    const struct Case {
        const char* what;
        std::vector<Event> story;
        bool unstable;
    } cases[] = {
        {"nothing heard for long, no shot of ours", {wait(20)}, false},
        {"a shot unanswered, 5 s of nothing", {shot, wait(5.1)}, true},
        {"a shot unanswered, not yet 5 s", {shot, wait(4.9)}, false},
        // The table was quiet before it shot: the shot's own wait counts.
        {"long quiet, then a shot 1 s ago", {wait(30), shot, wait(1)}, false},
        {"a shot relayed, then quiet", {shot, wait(0.2), heard, relayed, wait(10)}, false},
        {"other messages keep coming while the relay does not", chatter, false},
        {"unstable, then a message: the silence's shots are given up", {shot, wait(6), heard, wait(10)}, false},
        {"given up, then a new shot that goes unanswered", {shot, wait(6), heard, shot, wait(5.1)}, true},
    };
    for (const Case& c : cases) {
        RelayWatch watch;
        play(watch, c.story);
        EXPECT_EQ(watch.unstable(), c.unstable) << c.what;
    }
}

}  // namespace
}  // namespace tabletest
