/*
 * Keeps, per account, a queue of slots with running sums beside it, so that a catch is judged
 * without walking the window. shot opens and fills slots, paid books a catch or starts a hold, and
 * prune removes idle accounts. A catch counts only after a shot has opened a slot. paid does not
 * look at a hold already running; held answers that question.
 */
#include "server/table/PayoutWatch.h"

#include <algorithm>
#include <cmath>

namespace server::table {
namespace {

std::chrono::steady_clock::duration secondsToDuration(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

PayoutWatch::PayoutWatch(PayoutWatchRules rules) : rules_(rules) {
    rules_.bucketShots = std::max<std::size_t>(1, rules_.bucketShots);
    // With a window of at least one shot, the newest slot is never dropped, so shot does not empty
    // the queue it reads the front of.
    rules_.windowShots = std::max(rules_.windowShots, rules_.bucketShots);
}

void PayoutWatch::shot(Account account, double expected, double variance, TimePoint now) {
    if (!rules_.enabled) return;
    Watched& w = accounts_[account];
    w.lastShot = now;
    if (w.slots.empty() || w.slots.back().shots >= rules_.bucketShots) w.slots.emplace_back();
    Slot& slot = w.slots.back();
    slot.expected += expected;
    slot.variance += variance;
    ++slot.shots;
    w.sums.expected += expected;
    w.sums.variance += variance;
    ++w.sums.shots;
    while (w.sums.shots - w.slots.front().shots >= rules_.windowShots) dropOldest(w);
}

// Runs while the slots after the oldest still fill the window: with 2000 and 50, shot 2050 drops
// the first slot and leaves 2000. Payouts leave together with the slot they were booked in.
void PayoutWatch::dropOldest(Watched& w) {
    const Slot& old = w.slots.front();
    w.sums.expected -= old.expected;
    w.sums.variance -= old.variance;
    w.sums.actual -= old.actual;
    w.sums.shots -= old.shots;
    w.slots.pop_front();
}

std::optional<PayoutWatch::Figures> PayoutWatch::paid(Account account, double amount, TimePoint now) {
    if (!rules_.enabled) return std::nullopt;
    const auto found = accounts_.find(account);
    // A catch needs a shot before it, so an account unknown here has none in
    // the window; the table role pays no such catch anyway.
    if (found == accounts_.end() || found->second.slots.empty()) return std::nullopt;
    Watched& w = found->second;
    Figures after = w.sums;
    after.actual += amount;
    // Judged on a copy, so a refused catch leaves no trace in the sums. With variance 2500 the
    // default bound is 4 x 50 + 1000 = 1200: an excess of exactly 1200 is still booked, 1201
    // starts a hold.
    if (after.actual - after.expected <= bound(after)) {
        w.slots.back().actual += amount;
        w.sums.actual += amount;
        return std::nullopt;
    }
    w.holding = true;
    w.heldUntil = now + secondsToDuration(rules_.coolOffSeconds);
    // The window starts afresh after the cool-off: the hold has answered
    // what it held, and a second one needs new evidence.
    w.slots.clear();
    // The sums must go with the slots they total. The figures returned still include the refused
    // catch.
    w.sums = {};
    return after;
}

bool PayoutWatch::held(Account account, TimePoint now) const {
    const auto found = accounts_.find(account);
    // The time decides, since holding stays set after the cool-off until prune clears it.
    return found != accounts_.end() && found->second.holding && now < found->second.heldUntil;
}

double PayoutWatch::bound(const Figures& f) const {
    // Subtracting old slots can leave a variance just below 0 through rounding, and its root would
    // not be a number.
    return rules_.deviations * std::sqrt(std::max(0.0, f.variance)) + rules_.marginCoins;
}

PayoutWatch::Figures PayoutWatch::figures(Account account) const {
    const auto found = accounts_.find(account);
    return found == accounts_.end() ? Figures{} : found->second.sums;
}

void PayoutWatch::prune(TimePoint now) {
    const auto forget = secondsToDuration(rules_.forgetSeconds);
    for (auto it = accounts_.begin(); it != accounts_.end();) {
        Watched& w = it->second;
        // Ended holds are cleared first, so that an idle account can be erased in the same pass.
        if (w.holding && now >= w.heldUntil) w.holding = false;
        const bool idle = now - w.lastShot > forget;
        it = idle && !w.holding ? accounts_.erase(it) : std::next(it);
    }
}

}  // namespace server::table
