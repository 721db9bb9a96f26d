/*
 * Passes outcomes from worker threads to the screen that polls for them. `open` records a fresh
 * serial for a kind and returns a ticket carrying it; a post through the ticket is accepted only
 * while that kind and serial are still pending, and it uses the entry up. Accepted outcomes queue
 * in `waiting_`, where `take` removes the front one. One mutex covers both lists and the serial
 * counter, so checking a ticket and storing its outcome are a single step.
 */
#include "shell/OutcomeSlot.h"

#include <algorithm>

#include "shell/WorkerResult.h"

namespace shell {

// Defaulted here, where WorkerResult is a complete type: the unique_ptr needs that to delete its
// object, and the header only forward-declares the class.
Outcome::Outcome() = default;
Outcome::Outcome(Outcome&&) noexcept = default;
Outcome& Outcome::operator=(Outcome&&) noexcept = default;
Outcome::~Outcome() = default;

// A default-made ticket has no slot; its post returns false and the result handed in is freed.
bool SlotTicket::post(std::string code, std::unique_ptr<WorkerResult> result) const {
    if (slot_ == nullptr) return false;
    return slot_->post(kind_, serial_, std::move(code), std::move(result));
}

bool SlotTicket::post(std::string code) const {
    return post(std::move(code), nullptr);
}

// The answer holds only for the moment of the call, which is why `post` checks the serial again
// under its own lock.
bool SlotTicket::current() const {
    return slot_ != nullptr && slot_->isCurrent(kind_, serial_);
}

SlotTicket OutcomeSlot::open(int kind) {
    std::lock_guard<std::mutex> hold(lock_);
    // Serials are not reused within a slot. If a kind is opened twice, as 5 and then 6, its single
    // entry holds 6 and a post with 5 finds no match.
    const std::uint64_t serial = nextSerial_++;
    auto it = std::find_if(pending_.begin(), pending_.end(), [kind](const Pending& p) { return p.kind == kind; });
    if (it == pending_.end()) {
        pending_.push_back({kind, serial});
    } else {
        it->serial = serial;
    }
    return SlotTicket(this, kind, serial);
}

// Outcomes that were already accepted stay in `waiting_` and can still be taken. `clear` is the
// counterpart: it empties that list but leaves running requests able to post.
void OutcomeSlot::abandon() {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.clear();
}

bool OutcomeSlot::isCurrent(int kind, std::uint64_t serial) const {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const Pending& p) { return p.kind == kind && p.serial == serial; });
}

bool OutcomeSlot::post(int kind, std::uint64_t serial, std::string code, std::unique_ptr<WorkerResult> result) {
    Outcome dropped;  // freed after the lock is released
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto p = std::find_if(pending_.begin(), pending_.end(),
                              [&](const Pending& e) { return e.kind == kind && e.serial == serial; });
        if (p == pending_.end()) {
            dropped.result = std::move(result);
            return false;
        }
        // The ticket is spent: a second post with it returns false, and `current` turns false too.
        pending_.erase(p);
        auto w = std::find_if(waiting_.begin(), waiting_.end(), [kind](const Waiting& e) { return e.kind == kind; });
        Outcome fresh;
        fresh.code = std::move(code);
        fresh.result = std::move(result);
        fresh.kind = kind;
        if (w == waiting_.end()) {
            waiting_.push_back({kind, std::move(fresh)});
        } else {
            // The newer outcome takes the older one's place in the queue, so the kind keeps its
            // turn.
            dropped = std::move(w->outcome);
            w->outcome = std::move(fresh);
        }
    }
    return true;
}

// Needs no ticket. Kind -1 marks the screen's own entry; a repeated call changes just its text,
// and the entry keeps its place in the queue.
void OutcomeSlot::set(std::string code) {
    std::lock_guard<std::mutex> hold(lock_);
    constexpr int kScreenKind = -1;
    auto w = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& e) { return e.kind == kScreenKind; });
    if (w == waiting_.end()) {
        Outcome fresh;
        fresh.code = std::move(code);
        waiting_.push_back({kScreenKind, std::move(fresh)});
        return;
    }
    w->outcome.code = std::move(code);
}

Outcome OutcomeSlot::take() {
    std::lock_guard<std::mutex> hold(lock_);
    if (waiting_.empty()) return {};
    // Moved out before the erase, which destroys the list entry.
    Outcome out = std::move(waiting_.front().outcome);
    waiting_.erase(waiting_.begin());
    return out;
}

// Returns a copy made under the lock, so the caller holds no reference into a list that a worker
// may change.
std::string OutcomeSlot::peek() const {
    std::lock_guard<std::mutex> hold(lock_);
    return waiting_.empty() ? std::string() : waiting_.front().outcome.code;
}

bool OutcomeSlot::empty() const {
    std::lock_guard<std::mutex> hold(lock_);
    return waiting_.empty();
}

void OutcomeSlot::clear() {
    // Must stay above the guard: locals are destroyed in reverse order, so the mutex is released
    // first.
    std::vector<Waiting> gone;  // results freed outside the lock
    std::lock_guard<std::mutex> hold(lock_);
    gone.swap(waiting_);
}

OutcomeSlot mErrorCode_HomeScene("mErrorCode_HomeScene");
OutcomeSlot mErrorCode_MainScene("mErrorCode_MainScene");
OutcomeSlot mErrorCode_ChooseRoom("mErrorCode_ChooseRoom");
OutcomeSlot mErrorCode_JoinRoom("mErrorCode_JoinRoom");
OutcomeSlot mErrorCode_JoinRoom1("mErrorCode_JoinRoom1");
OutcomeSlot mErrorCode_ReConnect("mErrorCode_ReConnect");
OutcomeSlot mErrorCode_FriendScene("mErrorCode_FriendScene");
OutcomeSlot mErrorCode_TopScene("mErrorCode_TopScene");
OutcomeSlot mErrorCode_InventoryScene("mErrorCode_InventoryScene");
OutcomeSlot mErrorCode_LuckyBonusScene("mErrorCode_LuckyBonusScene");
OutcomeSlot mErrorCode_LoadInvite("mErrorCode_LoadInvite");
OutcomeSlot mErrorCode_Game("mErrorCode_Game");
OutcomeSlot mErrorCode_Game_New("mErrorCode_Game_New");
OutcomeSlot mErrorcode_ObjItemDetails("mErrorcode_ObjItemDetails");

}  // namespace shell
