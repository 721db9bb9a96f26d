/*
 * Keeps one process-wide record of the endpoints and two callables behind a single mutex. Setters
 * replace a value and readers take a copy, so nothing handed out refers to the shared record once
 * the lock is released.
 */
#include "shell/RuntimeHooks.h"

#include <mutex>

namespace shell {

namespace {

struct Hooks {
    std::mutex lock;
    // Guarded by lock.
    ServerEndpoints endpoints;
    EnginePost post;
    std::function<void()> balanceRefresh;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

}  // namespace

void setServerEndpoints(const ServerEndpoints& endpoints) {
    std::lock_guard<std::mutex> hold(hooks().lock);
    hooks().endpoints = endpoints;
}

ServerEndpoints serverEndpoints() {
    std::lock_guard<std::mutex> hold(hooks().lock);
    return hooks().endpoints;
}

void setEnginePost(EnginePost post) {
    std::lock_guard<std::mutex> hold(hooks().lock);
    hooks().post = std::move(post);
}

void setBalanceRefreshHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> hold(hooks().lock);
    hooks().balanceRefresh = std::move(hook);
}

void notifyBalanceChanged() {
    EnginePost post;
    std::function<void()> refresh;
    {
        std::lock_guard<std::mutex> hold(hooks().lock);
        post = hooks().post;
        refresh = hooks().balanceRefresh;
    }
    // Both callables are called as local copies with the lock released, so a post that ran its
    // argument at once could still use these setters without deadlocking.
    if (!post || !refresh) return;
    post(std::move(refresh));
}

}  // namespace shell
