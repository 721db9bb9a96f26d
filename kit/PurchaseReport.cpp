#include "kit/PurchaseReport.h"

#include <thread>
#include <utility>

namespace kit {
namespace {

// Set at launch on the engine thread; only copies of it cross to a worker.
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
    std::thread([sender, info = std::move(info)] { sender(info); }).detach();
}

}  // namespace kit
