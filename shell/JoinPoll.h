// The way onto a table that every screen shares: the room choice (a chosen
// table, a play-now answer, an accepted invitation) and the login's
// reconnect. A JoinPoll starts the join worker on a fresh connection, takes
// the table server's messages from that connection once a frame until the
// join answer comes, completes the record from it, and then the screen hands
// the record over to the table scene by registry name.
//
// Ownership: the poll owns the record while the join runs; the worker holds
// only its own reference to the connection, which it keeps reading for the
// table after the hand-over. The record is never shared with the worker, so
// a screen that forgets a join (or goes away) cannot free anything the
// worker still uses.
//
// Outcomes land in the slots of the starting side: a refused join's code in
// mErrorCode_JoinRoom (room choice) or mErrorCode_HomeScene (login), a
// connection lost before the hand-over as "msg_null" in mErrorCode_JoinRoom1
// or "fail_reconnect" in mErrorCode_ReConnect. The worker itself reports a
// failed connect and a connection ended by the server or the supervisor.
#pragma once

#include <memory>

#include "net/MsgEnvelope.h"
#include "shell/RoomStruct.h"
#include "shell/TableWorkers.h"

namespace shell {

// What the table scene's factory receives as its argument. A registry
// argument must be copyable, so the record travels in a shared pointer; the
// hand-over keeps no copy, which leaves the table scene its only holder.
using TableRecord = std::shared_ptr<roomStruct>;

// Completes `record` from a join answer (type 195): items, fish prices, bets,
// times, background and the seated players with their scores (a score list
// shorter than the player list gives 0) and ready flags. The three bet levels
// are the minimum bet times 1, 10 and 20, held at the largest amount rather
// than wrapping.
void completeFromJoinAnswer(roomStruct& record, const MsgHeader& answer);

class JoinPoll {
public:
    enum class State {
        Idle,     // no join started, or the last one was taken or cancelled
        Waiting,  // the join answer has not come yet
        Joined,   // the record is complete: takeRecord() and hand it over
        Failed,   // refused or lost; the outcome is in the side's slot
    };

    JoinPoll() = default;
    JoinPoll(const JoinPoll&) = delete;
    JoinPoll& operator=(const JoinPoll&) = delete;
    // A join still under way is dropped quietly.
    ~JoinPoll();

    // Engine thread: joins the table `record` names on a connection of its
    // own (any client the record held is dropped). A join already under way
    // is cancelled first.
    void start(std::unique_ptr<roomStruct> record, JoinSide side);
    // Engine thread, once a frame. Messages that come before the join answer
    // are dropped, not kept for the table.
    State poll();
    State state() const { return state_; }
    bool running() const { return state_ == State::Waiting; }

    // The completed record after Joined; null otherwise. The poll is Idle afterwards.
    std::unique_ptr<roomStruct> takeRecord();
    // Closes the join's connection with "kill_by_client" (its worker then
    // reports nothing) and drops the record.
    void cancel();

private:
    State refuse(const std::string& code);
    State lose();

    std::unique_ptr<roomStruct> record_;
    JoinSide side_ = JoinSide::ChooseRoom;
    State state_ = State::Idle;
};

// Engine thread: replaces the running scene, without a transition, by the
// table scene built from `record`. The login side first stores the table's
// level and room as the last ones entered. When no table scene could be
// built, the connection is closed quietly, the side's lost-connection code is
// reported, and the result is false.
bool handOverToTable(std::unique_ptr<roomStruct> record, JoinSide side);

}  // namespace shell
