// One row of the worker table: everything that tells one kind of background
// request from another. The mechanism in RequestWorkers.cpp reads these rows;
// WorkerKinds.cpp holds them. Private to the request workers and their tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/GameInfo.h"
#include "shell/RequestWorkers.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerCaches.h"

namespace shell {

struct WorkerResult;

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

// One request parameter: its tag, its form, and where its value comes from
// (a text or a number of the worker's arguments, a fixed text, or the
// session's recharge channel).
struct ParamSpec {
    int tag;
    Form form;
    std::string WorkerArgs::*text = nullptr;
    std::uint32_t WorkerArgs::*number = nullptr;
    const char* fixed = nullptr;
    bool sessionRechargeId = false;
    std::uint32_t fixedNumber = 0;
};

// Row helpers: a text of the arguments, a number of the arguments, a fixed
// text, a fixed number, the session's recharge channel.
inline ParamSpec txt(int tag, std::string WorkerArgs::*field, Form form = Form::Text) {
    return {tag, form, field};
}
inline ParamSpec num(int tag, Form form, std::uint32_t WorkerArgs::*field) {
    return {tag, form, nullptr, field};
}
inline ParamSpec lit(int tag, const char* text) {
    return {tag, Form::Text, nullptr, nullptr, text};
}
inline ParamSpec litNumber(int tag, Form form, std::uint32_t value) {
    return {tag, form, nullptr, nullptr, nullptr, false, value};
}
inline ParamSpec charge(int tag) {
    return {tag, Form::Byte, nullptr, nullptr, nullptr, true};
}

enum class Token { None, First, Last };

// A request as data: its type, where the session token goes, its parameters in wire order.
struct RequestSpec {
    int type = 0;
    Token token = Token::Last;
    std::vector<ParamSpec> params;
};

struct WorkerKind {
    WorkerId id;
    const char* name;
    OutcomeSlot* slot;  // null: the kind reports nothing
    Port port;
    Wait wait;
    int replyType;
    const char* noReply;  // the outcome when no reply arrives
    Errors errors;
    Family family;        // how the reply carries its error code
    const char* success;  // null: nothing is reported on success
    RequestSpec request;
    // A request that is more than its parameters (the login); null for most.
    MsgPtr (*build)(const WorkerKind& kind, const WorkerArgs& args, const SessionData& session);
    // Stores the reply's data in the result or the session. Returns the
    // outcome code, or null for `success`. Runs only while the ticket is current.
    const char* (*store)(const MsgHeader& reply, const WorkerArgs& args, WorkerResult& result);
    // True when this request is sent without waiting for its reply.
    bool (*sendOnly)(const WorkerArgs& args, const SessionData& session);
    // Where the result lands when the screen takes the outcome.
    Cache cache = Cache::None;
};

const WorkerKind& workerKind(WorkerId id);

// The request of `kind` with its parameters filled from `args` and `session`.
MsgPtr buildRequest(const WorkerKind& kind, const WorkerArgs& args, const SessionData& session);

}  // namespace shell
