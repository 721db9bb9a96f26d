#include "shell/RequestWorkers.h"

#include "net/TcpClient.h"
#include "shell/GameInfo.h"
#include "shell/RuntimeHooks.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerKind.h"
#include "shell/WorkerResult.h"
#include "shell/WorkerThreads.h"

namespace shell {

namespace {

// ---- The mechanism -----------------------------------------------------------

void post(const SlotTicket& ticket, const char* code, std::unique_ptr<WorkerResult> result = nullptr) {
    if (code == nullptr) return;
    ticket.post(code, std::move(result));
}

MsgPtr awaitReply(TcpClient& client, const WorkerKind& kind) {
    for (;;) {
        MsgPtr reply(client.getMsgResponse());
        if (!reply) return nullptr;
        if (kind.wait != Wait::UntilType || reply->msgType == kind.replyType) return reply;
    }
}

// What the reply's error code makes of the outcome, before any data is
// stored: a code to report at once, or null to go on storing.
const char* judgeError(const WorkerKind& kind, std::uint32_t error, std::string& scratch) {
    switch (kind.errors) {
        case Errors::Decimal:
            if (error == 0) return nullptr;
            scratch = std::to_string(error);
            return scratch.c_str();
        case Errors::Loose:
            scratch = std::to_string(error);
            if (scratch.size() == 6 && scratch.compare(3, 3, "256") == 0) return "no_connection";
            return nullptr;
        case Errors::Login:
            if (error == 0 || error == 102263) return nullptr;
            scratch = std::to_string(error);
            return scratch.c_str();
        case Errors::Account:
            return error == 0 ? nullptr : "username_notexist";
    }
    return nullptr;
}

void conclude(const WorkerKind& kind, const WorkerArgs& args, const MsgHeader& reply, const SlotTicket& ticket) {
    const std::uint32_t error = errorCodeOf(reply, kind.family);
    if (kind.errors == Errors::Login && error != 0 && ticket.current()) {
        GameInfo::mUserInfo.setLastErrorInfo(textOf(reply, kTagErrorDescription));
    }
    std::string scratch;
    if (const char* refused = judgeError(kind, error, scratch)) {
        post(ticket, refused);
        return;
    }
    // A superseded or abandoned request stores nothing, in the session either.
    if (!ticket.current()) return;
    auto result = std::make_unique<WorkerResult>();
    const char* code = kind.success;
    if (kind.store != nullptr) {
        if (const char* own = kind.store(reply, args, *result)) code = own;
    }
    if (std::holds_alternative<std::monostate>(result->data)) result.reset();
    post(ticket, code, std::move(result));
}

void runRequest(const WorkerKind& kind, const WorkerArgs& args, const SlotTicket& ticket) {
    UserInfo& session = GameInfo::mUserInfo;
    const ServerEndpoints at = serverEndpoints();
    auto client = std::make_shared<TcpClient>();
    client->setConnectTimeout(at.connectTimeout);
    WorkerThreads::shared().track(client);
    const int port = kind.port == Port::Register ? at.registerPort : at.gamePort;
    if (client->connectToServer(at.host, port) != 0) {
        post(ticket, "no_connection");
        return;
    }
    MsgPtr request = buildRequest(kind, args, session.read());
    const bool sent = request && client->sendMsg(request.get());
    request.reset();
    const bool answered = kind.wait != Wait::None && !(kind.sendOnly != nullptr && kind.sendOnly(args, session.read()));
    if (!answered) {
        session.clients.close(client);
        return;
    }
    session.clients.add(client);
    MsgPtr reply = sent ? awaitReply(*client, kind) : nullptr;
    session.clients.close(client);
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
    const SlotTicket ticket = kind.slot != nullptr ? kind.slot->open(static_cast<int>(id)) : SlotTicket();
    WorkerThreads::shared().launch([&kind, args = std::move(args), ticket] { runRequest(kind, args, ticket); });
}

OutcomeSlot* slotOf(WorkerId id) {
    return workerKind(id).slot;
}

const char* nameOf(WorkerId id) {
    return workerKind(id).name;
}

}  // namespace shell
