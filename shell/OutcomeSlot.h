// The outcome slot of one screen (`mErrorCode_<Screen>`): background requests
// post a short code there, with the result they filled, and the screen's
// per-frame update takes it on the engine thread. Used by the request workers
// and by every lobby and table screen.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace shell {

class WorkerResult;  // what a worker hands over with its code (shell/WorkerResult.h)

struct Outcome {
    Outcome();
    Outcome(Outcome&&) noexcept;
    Outcome& operator=(Outcome&&) noexcept;
    ~Outcome();

    std::string code;
    std::unique_ptr<WorkerResult> result;  // null when the code carries no data
    int kind = -1;                         // the request kind that posted it; -1 for the screen's own
};

class OutcomeSlot;

// Issued when a request starts; the worker posts through it. A ticket goes
// stale when a newer request of the same kind starts on the slot or when the
// screen abandons the slot; a stale ticket's outcome is dropped.
class SlotTicket {
public:
    SlotTicket() = default;
    bool post(std::string code) const;
    bool post(std::string code, std::unique_ptr<WorkerResult> result) const;
    bool current() const;
    OutcomeSlot* slot() const { return slot_; }

private:
    friend class OutcomeSlot;
    SlotTicket(OutcomeSlot* slot, int kind, std::uint64_t serial) : slot_(slot), kind_(kind), serial_(serial) {}
    OutcomeSlot* slot_ = nullptr;  // slots are process-long globals
    int kind_ = -1;
    std::uint64_t serial_ = 0;
};

class OutcomeSlot {
public:
    explicit OutcomeSlot(const char* name) : name_(name) {}
    OutcomeSlot(const OutcomeSlot&) = delete;
    OutcomeSlot& operator=(const OutcomeSlot&) = delete;

    const char* name() const { return name_; }

    // Engine thread, starting a request of `kind`: earlier tickets of that kind go stale.
    SlotTicket open(int kind);
    // Engine thread, when the screen goes away: every running request's outcome is dropped.
    void abandon();

    // A code written by the screen itself (an input check), not by a worker.
    void set(std::string code);
    // The oldest waiting outcome, removed from the slot; an empty code when there is none.
    Outcome take();
    // The oldest waiting code, left in place; empty when nothing waits.
    std::string peek() const;
    bool empty() const;
    // Drops every waiting outcome (a screen that starts afresh).
    void clear();

private:
    friend class SlotTicket;
    struct Waiting {
        int kind;
        Outcome outcome;
    };
    struct Pending {
        int kind;
        std::uint64_t serial;
    };
    bool post(int kind, std::uint64_t serial, std::string code, std::unique_ptr<WorkerResult> result);
    bool isCurrent(int kind, std::uint64_t serial) const;

    const char* name_;
    mutable std::mutex lock_;
    // Guarded by lock_. One waiting outcome per kind at most: a kind's newer
    // outcome replaces its older one, while outcomes of different kinds that
    // share the slot wait side by side instead of overwriting each other.
    std::vector<Waiting> waiting_;
    std::vector<Pending> pending_;  // latest ticket per kind
    std::uint64_t nextSerial_ = 1;
};

// The screens' slots. Kind numbers are those of the worker table.
extern OutcomeSlot mErrorCode_HomeScene;
extern OutcomeSlot mErrorCode_MainScene;
extern OutcomeSlot mErrorCode_ChooseRoom;
extern OutcomeSlot mErrorCode_JoinRoom;
extern OutcomeSlot mErrorCode_JoinRoom1;
extern OutcomeSlot mErrorCode_ReConnect;
extern OutcomeSlot mErrorCode_FriendScene;
extern OutcomeSlot mErrorCode_TopScene;
extern OutcomeSlot mErrorCode_InventoryScene;
extern OutcomeSlot mErrorCode_LuckyBonusScene;
extern OutcomeSlot mErrorCode_LoadInvite;
extern OutcomeSlot mErrorCode_Game;
extern OutcomeSlot mErrorCode_Game_New;
extern OutcomeSlot mErrorcode_ObjItemDetails;

}  // namespace shell
