#include "kit/PurchaseReport.h"

#include <utility>

namespace kit {
namespace {

// Set at launch on the engine thread and called there.
PurchaseReport::Sender& installedSender() {
    static PurchaseReport::Sender sender;
    return sender;
}

}  // namespace

void PurchaseReport::setSender(Sender sender) {
    installedSender() = std::move(sender);
}

void PurchaseReport::send(PurchaseInfo info) {
    const Sender& sender = installedSender();
    if (!sender) return;
    // A thread of our own here would only start the sender's worker, out of
    // sight of those who wait for every worker at shut-down.
    sender(info);
}

}  // namespace kit
