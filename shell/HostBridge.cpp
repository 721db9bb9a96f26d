/*
 * Carries calls between the game and the host application through one process-wide backend, poster
 * and set of handlers, all behind a single mutex. Outgoing calls copy the backend pointer under
 * the lock and then run on the caller's own thread. Incoming results take the opposite path:
 * post() queues a task through the poster, and that task looks up the handlers when it runs. A
 * result that arrives before setPoster is lost, not kept for later.
 */
#include "shell/HostBridge.h"

#include <cstdio>
#include <mutex>

namespace {

struct BridgeState {
    std::mutex mutex;  // guards the three fields below
    std::shared_ptr<HostBridgeBackend> backend;
    HostBridge::Poster poster;
    HostBridge::Handlers handlers;
};

// A function-local static is built on first use, and the language makes that thread-safe, so even
// a call made while other globals are being constructed finds a complete state.
BridgeState& state() {
    static BridgeState instance;
    return instance;
}

}  // namespace

// A host call already running holds its own shared_ptr, so the previous backend lives until that
// call ends. If no one else holds it, its destructor runs here with the mutex held and must not
// call back into the bridge.
void HostBridge::install(std::shared_ptr<HostBridgeBackend> backend) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().backend = std::move(backend);
}

void HostBridge::setPoster(Poster poster) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().poster = std::move(poster);
}

void HostBridge::setHandlers(Handlers handlers) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().handlers = std::move(handlers);
}

std::shared_ptr<HostBridgeBackend> HostBridge::backend() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().backend;
}

namespace {
// The backend is copied out of the lock before the host is called, so a slow
// host call never holds the bridge's lock.
template <typename Call>
std::string query(const std::shared_ptr<HostBridgeBackend>& host, Call call) {
    // `host` refers to the temporary that backend() returned, which lives until the caller's full
    // expression ends, so the backend outlasts the call even if another is installed meanwhile.
    return host ? call(*host) : std::string();
}

template <typename Call>
void tell(const std::shared_ptr<HostBridgeBackend>& host, Call call) {
    if (host) call(*host);
}
}  // namespace

std::string HostBridge::getDeviceID() {
    return query(backend(), [](HostBridgeBackend& h) { return h.getDeviceID(); });
}
std::string HostBridge::getCPID() {
    return query(backend(), [](HostBridgeBackend& h) { return h.getCPID(); });
}
std::string HostBridge::getRechargeID() {
    return query(backend(), [](HostBridgeBackend& h) { return h.getRechargeID(); });
}
std::string HostBridge::getCountry() {
    return query(backend(), [](HostBridgeBackend& h) { return h.getCountry(); });
}
std::string HostBridge::getPackage() {
    return query(backend(), [](HostBridgeBackend& h) { return h.getPackage(); });
}
std::string HostBridge::loadSecret(const std::string& name) {
    // Capturing by reference works because query() and tell() run the lambda before they return.
    // The lambdas given to post() run later and therefore capture by value.
    return query(backend(), [&](HostBridgeBackend& h) { return h.loadSecret(name); });
}
void HostBridge::sendSMS(const std::string& number, const std::string& text) {
    tell(backend(), [&](HostBridgeBackend& h) { h.sendSMS(number, text); });
}
void HostBridge::purchaseItem(const std::string& productCode, const std::string& username) {
    tell(backend(), [&](HostBridgeBackend& h) { h.purchaseItem(productCode, username); });
}
void HostBridge::showTopUp(int first, int second) {
    tell(backend(), [&](HostBridgeBackend& h) { h.showTopUp(first, second); });
}
void HostBridge::showToast(const std::string& text) {
    tell(backend(), [&](HostBridgeBackend& h) { h.showToast(text); });
}
void HostBridge::openLink(const std::string& link) {
    tell(backend(), [&](HostBridgeBackend& h) { h.openLink(link); });
}
void HostBridge::showDialogQuit() {
    tell(backend(), [](HostBridgeBackend& h) { h.showDialogQuit(); });
}
void HostBridge::saveSecret(const std::string& name, const std::string& value) {
    tell(backend(), [&](HostBridgeBackend& h) { h.saveSecret(name, value); });
}

void HostBridge::post(const char* what, std::function<void(const Handlers&)> call) {
    Poster poster;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Copied so that the poster runs with the mutex free: one that ran its task at once would
        // otherwise lock the same mutex again for the handlers and deadlock.
        poster = state().poster;
    }
    if (!poster) {
        std::printf("HostBridge: %s arrived before the engine could take it, dropped\n", what);
        return;
    }
    // The handlers are read on the engine thread, when the task runs, so a
    // scene change between the host's call and the next step is respected.
    poster([call = std::move(call)] {
        Handlers handlers;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            // The copy lets a handler call the bridge again, or even set new handlers, without
            // meeting a held lock.
            handlers = state().handlers;
        }
        call(handlers);
    });
}

void HostBridge::onPaymentCompleted(int first, int second) {
    post("onPaymentCompleted", [first, second](const Handlers& handlers) {
        // Either handler may be unset, and calling an empty std::function throws, so each is
        // tested before use.
        if (handlers.paymentCompleted) handlers.paymentCompleted(first, second);
    });
}

void HostBridge::onLoginFacebook(int result, const std::string& token) {
    post("onLoginFacebook", [result, token](const Handlers& handlers) {
        if (handlers.loginFacebook) handlers.loginFacebook(result, token);
    });
}
