/*
 * Checks the static bridge in both directions. Queries and actions go to the installed backend,
 * and without one they give empty texts or do nothing. Callbacks from the host go to the poster as
 * tasks and reach the handlers only when the engine runs its queue. Backend, poster and handlers
 * are state of the whole process, so the fixture clears all three after each test.
 */
#include "shell/HostBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/SecretStore.h"
#include "tests/support/PostQueue.h"

namespace {

// Records what the library asked for; answers queries with fixed texts.
struct RecordingHost : HostBridgeBackend {
    std::string getDeviceID() override { return "device-1"; }
    std::string getCPID() override { return "cp"; }
    std::string getRechargeID() override { return "7"; }
    std::string getCountry() override { return "vn"; }
    std::string getPackage() override { return "org.example"; }
    void sendSMS(const std::string& n, const std::string& t) override { record("sendSMS " + n + " " + t); }
    void purchaseItem(const std::string& p, const std::string& u) override { record("purchaseItem " + p + " " + u); }
    void showTopUp(int a, int b) override { record("showTopUp " + std::to_string(a) + " " + std::to_string(b)); }
    void showToast(const std::string& t) override { record("showToast " + t); }
    void openLink(const std::string& l) override { record("openLink " + l); }
    void showDialogQuit() override { record("showDialogQuit"); }
    // Indexing the map adds an empty entry for an unknown name, so such a load gives an empty
    // text. It can therefore change the map, which is why even a read takes the lock.
    std::string loadSecret(const std::string& name) override {
        std::lock_guard<std::mutex> lock(mutex);
        return secrets[name];
    }
    void saveSecret(const std::string& name, const std::string& value) override {
        std::lock_guard<std::mutex> lock(mutex);
        secrets[name] = value;
    }
    // Operations may come from any thread, hence the lock. It is not recursive, so record must not
    // be called by code that already holds it.
    void record(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
    }

    // Guards calls and secrets. The tests read both directly, but only when no other thread is
    // using the host.
    std::mutex mutex;
    std::vector<std::string> calls;
    std::map<std::string, std::string> secrets;
};

using testsupport::PostQueue;

struct BridgeFixture : ::testing::Test {
    // Handlers and posters capture local variables of the test body by reference, and those are
    // gone by now, so none may stay installed. A destructor also runs when a failed assertion has
    // left the test early.
    ~BridgeFixture() override {
        HostBridge::install(nullptr);
        HostBridge::setPoster(nullptr);
        HostBridge::setHandlers({});
    }
};

}  // namespace

TEST_F(BridgeFixture, WithoutABackendQueriesAreEmptyAndCallsDoNothing) {
    HostBridge::install(nullptr);
    EXPECT_EQ(HostBridge::getDeviceID(), "");
    EXPECT_EQ(HostBridge::getCountry(), "");
    EXPECT_EQ(HostBridge::loadSecret("x"), "");
    // Nothing is compared for these two calls: returning without a crash is the whole check.
    HostBridge::sendSMS("8000", "text");
    HostBridge::showDialogQuit();
}

TEST_F(BridgeFixture, OperationsReachTheInstalledBackendFromAnyThread) {
    auto host = std::make_shared<RecordingHost>();
    HostBridge::install(host);
    std::string fromWorker;
    std::thread worker([&] { fromWorker = HostBridge::getDeviceID(); });
    // The join puts the write to fromWorker before the read below, so the variable needs no lock.
    worker.join();
    EXPECT_EQ(fromWorker, "device-1");
    // Joins "cp", "7", "vn" and "org.example", so two getters that were swapped would show in the
    // result.
    EXPECT_EQ(HostBridge::getCPID() + HostBridge::getRechargeID() + HostBridge::getCountry() + HostBridge::getPackage(),
              "cp7vnorg.example");
    HostBridge::sendSMS("8000", "TOP 1");
    HostBridge::purchaseItem("coins_1", "alice");
    HostBridge::showTopUp(0, 3);
    HostBridge::showToast("sent");
    HostBridge::openLink("https://example.com/info");
    HostBridge::showDialogQuit();
    // Compares the full list, so a lost, doubled or reordered call fails as well as a wrong
    // argument.
    EXPECT_EQ(host->calls,
              (std::vector<std::string>{"sendSMS 8000 TOP 1", "purchaseItem coins_1 alice", "showTopUp 0 3",
                                        "showToast sent", "openLink https://example.com/info", "showDialogQuit"}));
}

TEST_F(BridgeFixture, HostCallbacksRunOnTheEngineQueueNotOnTheHostThread) {
    PostQueue queue;
    HostBridge::setPoster([&queue](std::function<void()> task) { queue.post(std::move(task)); });
    std::vector<std::string> seen;
    // The test's own thread plays the engine, as it is the one that calls runAll.
    const auto engineThread = std::this_thread::get_id();
    bool ranOnEngineThread = true;
    HostBridge::setHandlers({[&](int a, int b) {
                                 // With &= a single run on the wrong thread leaves the flag false,
                                 // whatever later calls do.
                                 ranOnEngineThread &= std::this_thread::get_id() == engineThread;
                                 seen.push_back("payment " + std::to_string(a) + " " + std::to_string(b));
                             },
                             [&](int result, const std::string& token) {
                                 ranOnEngineThread &= std::this_thread::get_id() == engineThread;
                                 seen.push_back("login " + std::to_string(result) + " " + token);
                             }});
    std::thread host([] {
        HostBridge::onPaymentCompleted(1, -2);
        HostBridge::onLoginFacebook(1, "token");
    });
    host.join();
    // Both callbacks must have been posted before the check that nothing has run yet; otherwise an
    // empty list would prove little.
    ASSERT_TRUE(queue.waitFor(2));
    EXPECT_TRUE(seen.empty());  // nothing reaches a scene until the engine runs its queue
    queue.runAll();
    EXPECT_TRUE(ranOnEngineThread);
    EXPECT_EQ(seen, (std::vector<std::string>{"payment 1 -2", "login 1 token"}));
}

TEST_F(BridgeFixture, HandlerInForceWhenTheTaskRunsGetsTheCallback) {
    PostQueue queue;
    HostBridge::setPoster([&queue](std::function<void()> task) { queue.post(std::move(task)); });
    int oldScene = 0;
    int newScene = 0;
    HostBridge::setHandlers({[&](int, int) { ++oldScene; }, nullptr});
    // Posted while the old handler is installed but run after the swap. The handler is looked up
    // when the task runs, so newScene goes to 1 and oldScene stays 0; a scene that has been
    // replaced is not called by a late result.
    HostBridge::onPaymentCompleted(3, 4);
    HostBridge::setHandlers({[&](int, int) { ++newScene; }, nullptr});
    HostBridge::onLoginFacebook(0, "");  // no login handler: ignored
    queue.runAll();
    EXPECT_EQ(oldScene, 0);
    EXPECT_EQ(newScene, 1);
}

TEST_F(BridgeFixture, CallbackWithoutAPosterIsDropped) {
    int calls = 0;
    HostBridge::setHandlers({[&](int, int) { ++calls; }, nullptr});
    // With no poster there is no way to the engine's thread, and the handler must not be run on
    // the caller's thread instead.
    HostBridge::onPaymentCompleted(1, 1);
    EXPECT_EQ(calls, 0);
}

TEST_F(BridgeFixture, HostSecretStoreKeepsSecretsWithTheHost) {
    auto host = std::make_shared<RecordingHost>();
    HostBridge::install(host);
    // The store is given no backend; it reaches the host through HostBridge, so the install has to
    // come first.
    HostSecretStore store;
    EXPECT_TRUE(store.save(kRememberedPasswordSecret, "hunter22"));
    EXPECT_EQ(store.load(kRememberedPasswordSecret), "hunter22");
    // Looks straight into the host's map, since a store that merely remembered the value itself
    // would pass the two checks above.
    EXPECT_EQ(host->secrets[kRememberedPasswordSecret], "hunter22");
}
