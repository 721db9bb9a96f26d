/*
 * Runs server requests on threads of their own, each steered by its WorkerKind entry. startWorker
 * opens a ticket on the kind's slot and launches runRequest, which connects, sends, and waits as
 * the kind demands; conclude then judges the reply, stores its data and posts the code. The ticket
 * travels with the request, so a superseded one can be told apart before it stores anything. A run
 * posts at most one outcome.
 */
#include "shell/RequestWorkers.h"

#include <thread>

#include "net/TcpClient.h"
#include "shell/GameInfo.h"
#include "shell/OutcomeCodes.h"
#include "shell/RuntimeHooks.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerKind.h"
#include "shell/WorkerResult.h"
#include "shell/WorkerThreads.h"

namespace shell {

namespace {

// ---- The mechanism -----------------------------------------------------------

void post(const SlotTicket& ticket, const char* code, std::unique_ptr<WorkerResult> result = nullptr) {
    // Lets a kind that has no code for an outcome end without reporting.
    if (code == nullptr) return;
    ticket.post(code, std::move(result));
}

MsgPtr awaitReply(TcpClient& client, const WorkerKind& kind) {
    for (;;) {
        MsgPtr reply(client.getMsgResponse());
        if (!reply) return nullptr;
        // Under UntilType, replies of other types are discarded and the wait goes on; otherwise
        // the first reply is returned, whatever its type. Null from the client ends the loop.
        if (kind.wait != Wait::UntilType || reply->msgType == kind.replyType) return reply;
    }
}

// What the reply's error code (decimal text, "" for none) makes of the
// outcome before any data is stored: a code to report at once, or null to go
// on storing.
const char* judgeError(const WorkerKind& kind, const std::string& error) {
    // Some branches return a pointer into error, so the caller's string must live until the code
    // is posted.
    switch (kind.errors) {
        case Errors::Decimal:
            return error.empty() ? nullptr : error.c_str();
        case Errors::Loose:
            // For example, "102256" has "256" from index 3 and becomes no_connection; a code such
            // as "102263" passes, and storing goes on.
            if (error.size() == 6 && error.compare(3, 3, "256") == 0) return outcome::kNoConnection;
            return nullptr;
        case Errors::Login:
            return error.empty() || error == outcome::kLoginGoesOn ? nullptr : error.c_str();
        case Errors::Account:
            return error.empty() ? nullptr : outcome::kNoSuchAccount;
    }
    return nullptr;
}

void conclude(const WorkerKind& kind, const WorkerArgs& args, const MsgHeader& reply, const SlotTicket& ticket) {
    const std::string error = errorCodeOf(reply, kind.family);
    // Comes before the judgement, so the description is kept for a refusal and for the code that
    // goes on like a success.
    if (kind.errors == Errors::Login && !error.empty() && ticket.current()) {
        GameInfo::mUserInfo.setLastErrorInfo(textOf(reply, kTagErrorDescription));
    }
    if (const char* refused = judgeError(kind, error)) {
        post(ticket, refused);
        return;
    }
    // A superseded or abandoned request stores nothing, in the session either.
    if (!ticket.current()) return;
    auto result = std::make_unique<WorkerResult>();
    const char* code = kind.success;
    if (kind.store) {
        // A code returned by store replaces the kind's success code; null keeps it.
        if (const char* own = kind.store(reply, args, *result)) code = own;
    }
    if (result->empty()) result.reset();
    post(ticket, code, std::move(result));
}

// Keeps a sent request's connection for the kind's linger; a close from
// elsewhere (a shut-down closing every worker's connection) ends it early.
void linger(const TcpClient& client, std::chrono::milliseconds span) {
    constexpr std::chrono::milliseconds kSlice{20};
    // Sleeping in short slices lets a close be noticed after about 20 ms rather than after the
    // whole span.
    const auto end = std::chrono::steady_clock::now() + span;
    while (client.connected && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(kSlice);
}

void runRequest(const WorkerKind& kind, const WorkerArgs& args, const SlotTicket& ticket) {
    UserInfo& session = GameInfo::mUserInfo;
    const ServerEndpoints at = serverEndpoints();
    auto client = std::make_shared<TcpClient>();
    client->setConnectTimeout(at.connectTimeout);
    // Tracked before connecting, so the client is already known while the connect is still
    // running.
    WorkerThreads::shared().track(client);
    const int port = kind.port == Port::Register ? at.registerPort : at.gamePort;
    if (client->connectToServer(at.host, port) != 0) {
        post(ticket, outcome::kNoConnection);
        return;
    }
    MsgPtr request = kind.request(args, session.read());
    // A null request counts as not sent.
    const bool sent = request && client->sendMsg(request.get());
    request.reset();
    // sendOnly can turn a kind that normally waits into a plain send for particular arguments.
    const bool answered = kind.wait != Wait::None && !(kind.sendOnly && kind.sendOnly(args, session.read()));
    if (!answered) {
        if (kind.linger.count() > 0 && sent) linger(*client, kind.linger);
        session.clients.close(client);
        if (kind.linger.count() > 0) post(ticket, sent ? kind.success : "no_connection");
        return;
    }
    session.clients.add(client);
    MsgPtr reply = sent ? awaitReply(*client, kind) : nullptr;
    session.clients.close(client);
    // Under OnlyType, a first reply of another type is treated as no reply.
    if (reply && kind.wait == Wait::OnlyType && reply->msgType != kind.replyType) reply.reset();
    if (!reply) {
        post(ticket, kind.noReply);
        return;
    }
    conclude(kind, args, *reply, ticket);
}

}  // namespace

void startWorker(WorkerId id, WorkerArgs args) {
    const WorkerKind& kind = workerKind(id);
    // Opened on the calling thread, so the order of starts, not thread scheduling, decides which
    // ticket is the latest.
    const SlotTicket ticket = kind.slot != nullptr ? kind.slot->open(static_cast<int>(id)) : SlotTicket();
    // kind is captured by reference and must outlive the thread; args and ticket belong to the
    // lambda.
    WorkerThreads::shared().launch([&kind, args = std::move(args), ticket] { runRequest(kind, args, ticket); });
}

OutcomeSlot* slotOf(WorkerId id) {
    return workerKind(id).slot;
}

const char* nameOf(WorkerId id) {
    return workerKind(id).name;
}

}  // namespace shell
