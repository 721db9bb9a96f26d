// Watches what each account is paid for catches against what the catch
// rules let it expect. Every shot brings the table role's estimate of its
// worth (the sum, over the fish its net covered, of kill chance x payout)
// and that estimate's variance; every catch brings what was paid. Over a
// rolling window of an account's latest shots, an account whose payout
// runs above its expectation by more than `deviations` standard deviations
// plus `marginCoins` is held: its catches are not paid for a cool-off.
// The estimate leans high on purpose (a generous net, every covered fish
// as if it were the first under the net), so honest play stays well inside
// the bound while a client that claims fish its draws did not kill drifts
// out of it within a few hundred shots. Single-threaded, as the table role.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>

namespace server::table {

struct PayoutWatchRules {
    bool enabled = true;
    std::size_t windowShots = 2000;  // the rolling window, in the account's shots
    // Shots summed into one slot of the window: the window holds whole
    // slots, between windowShots and windowShots + bucketShots shots.
    std::size_t bucketShots = 50;
    double deviations = 4.0;
    // Coins above the deviations: one lucky catch of a rare fish is a big
    // step against a small variance, so the bound allows a few of the
    // costliest catches (280 coins) whatever the statistics say.
    double marginCoins = 1000.0;
    double coolOffSeconds = 600.0;
    // An account with no shot for this long is forgotten (held ones are kept
    // until their cool-off ends), so that memory follows the players present.
    double forgetSeconds = 3600.0;
};

class PayoutWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Account = std::int64_t;

    struct Figures {
        double expected = 0.0;
        double variance = 0.0;
        double actual = 0.0;
        std::size_t shots = 0;
    };

    explicit PayoutWatch(PayoutWatchRules rules = {});

    // A shot of the account with the expectation and variance of its payout.
    void shot(Account account, double expected, double variance, TimePoint now);
    // A catch to be paid to the account. When it would take the account
    // over the bound, a hold starts now instead, the catch is not counted,
    // and the answer is the window's figures for the caller's log and record.
    std::optional<Figures> paid(Account account, double amount, TimePoint now);
    // Whether the account's catches are not to be paid now.
    bool held(Account account, TimePoint now) const;
    // How far the account may run above its expectation now.
    double bound(const Figures& f) const;
    Figures figures(Account account) const;
    // Drops accounts idle past the forget time and ended holds.
    void prune(TimePoint now);
    std::size_t accountCount() const { return accounts_.size(); }

private:
    struct Slot {
        double expected = 0.0;
        double variance = 0.0;
        double actual = 0.0;
        std::size_t shots = 0;
    };
    struct Watched {
        std::deque<Slot> slots;
        Figures sums;
        TimePoint lastShot;
        TimePoint heldUntil;
        bool holding = false;
    };
    void dropOldest(Watched& w);

    PayoutWatchRules rules_;
    std::unordered_map<Account, Watched> accounts_;
};

}  // namespace server::table
