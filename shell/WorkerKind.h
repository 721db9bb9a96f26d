// One kind of background request as the mechanism in RequestWorkers.cpp reads
// it: where it reports, how it waits, how it reads the reply's error code,
// how it builds its request and what it keeps of the reply. Each kind is made
// in one place, a named row builder in WorkerKinds.cpp that holds all of it,
// the cache its data lands in included. Private to the request workers and
// their tests.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "shell/GameInfo.h"
#include "shell/RequestWorkers.h"
#include "shell/WireHelpers.h"

namespace shell {

class WorkerResult;

enum class Port { Game, Register };

enum class Wait {
    Reply,      // the first message that arrives is the reply
    UntilType,  // messages of other types are discarded until one of `replyType`
    OnlyType,   // a first message of another type than `replyType` counts as none
    None,       // sent, and the connection dropped at once
};

enum class Errors {
    Decimal,  // a non-zero code is the outcome, in decimal
    Loose,    // six decimal characters ending in "256" mean no connection; other codes are ignored
    Login,    // 102263 goes on like a success; a non-zero code keeps the reply's error text
    Account,  // any non-zero code means the account does not exist
};

struct WorkerKind {
    using Request = std::function<MsgPtr(const WorkerArgs& args, const SessionData& session)>;
    // Worker thread, only while the request is current: stores the reply's
    // session values and puts what a cache will hold into `result`. Returns
    // the outcome code, or null for `success`.
    using Store = std::function<const char*(const MsgHeader& reply, const WorkerArgs& args, WorkerResult& result)>;

    WorkerId id = WorkerId::Count;
    const char* name = "";
    OutcomeSlot* slot = nullptr;  // null: the kind reports nothing
    Port port = Port::Game;
    Wait wait = Wait::Reply;
    int replyType = 0;
    const char* noReply = "timeout";  // the outcome when no reply arrives
    Errors errors = Errors::Decimal;
    Family family = Family::Binary;  // how the reply carries its error code
    const char* success = nullptr;   // null: nothing is reported on success
    Request request;                 // through the message class of the request
    Store store;
    // True when this request is sent without waiting for its reply.
    std::function<bool(const WorkerArgs& args, const SessionData& session)> sendOnly;
    // A send that awaits no reply but keeps its connection this long before
    // closing it, then reports `success` (zero: closed at once, nothing
    // reported).
    std::chrono::milliseconds linger{0};
    // Engine thread, when the screen takes a failure of this kind: what its
    // cache drops (a failed player-details fetch forgets the record).
    std::function<void()> forget;
};

const WorkerKind& workerKind(WorkerId id);

}  // namespace shell
