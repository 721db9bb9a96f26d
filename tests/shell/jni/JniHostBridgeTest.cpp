/*
 * Runs the bridge against a real Java virtual machine with a small compiled host class, in both
 * directions: native calls into the host's static methods, and host callbacks out to the handlers.
 * One virtual machine serves the whole process, while each fixture test gets its own bridge. What
 * the host saw is read back through plain JNI calls that bypass the bridge, so a bridge error
 * cannot mask itself. The backend, poster and handlers are set through static functions, and so
 * must be cleared after each test.
 */
#include "shell/jni/JniHostBridge.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "shell/SecretStore.h"
#include "tests/support/PostQueue.h"

namespace {

const char kHostClass[] = "org/fishtable/test/TestHost";

// The one virtual machine of this process, started on first use on the main
// thread, with the compiled test host on its class path.
JavaVM* testVm() {
    // The static initialiser runs once, and a failed start is remembered as null and not retried.
    // JNI does not support several virtual machines in one process, so the tests have to share
    // this one.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + TEST_HOST_CLASS_PATH;
        std::string checks = "-Xcheck:jni";  // misuse of JNI (such as a call with an exception pending) is fatal
        JavaVMOption options[2];
        // The options point into the two strings above, which must therefore live until
        // JNI_CreateJavaVM returns.
        options[0].optionString = classPath.data();
        options[0].extraInfo = nullptr;
        options[1].optionString = checks.data();
        options[1].extraInfo = nullptr;
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the virtual machine does not know makes the start fail, so the JNI checks
        // cannot be dropped unnoticed.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        void* env = nullptr;
        return JNI_CreateJavaVM(&created, &env, &args) == JNI_OK ? created : nullptr;
    }();
    return vm;
}

// GetEnv answers for the calling thread only and does not attach it; the main thread qualifies
// because it created the virtual machine.
JNIEnv* mainEnv() {
    void* env = nullptr;
    testVm()->GetEnv(&env, JNI_VERSION_1_8);
    return static_cast<JNIEnv*>(env);
}

// Direct calls into the test host, outside the bridge under test.
std::string hostText(JNIEnv* env, const char* name) {
    jclass host = env->FindClass(kHostClass);
    jmethodID id = env->GetStaticMethodID(host, name, "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, id));
    // ExceptionDescribe prints the exception and also clears it, which is needed before the JNI
    // calls that follow.
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    std::string out = GetJStringContent(env, text);
    // The main thread never returns into Java, which would free local references for it, so they
    // are deleted by hand.
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(host);
    return out;
}

// The environment must be the calling thread's own, because a JNIEnv is not valid on another
// thread; the worker test passes its own for that reason.
bool hostFlag(JNIEnv* env, const char* name) {
    jclass host = env->FindClass(kHostClass);
    jmethodID id = env->GetStaticMethodID(host, name, "()Z");
    const bool flag = env->CallStaticBooleanMethod(host, id);
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    env->DeleteLocalRef(host);
    return flag;
}

using testsupport::PostQueue;

struct JniFixture : ::testing::Test {
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs, with env still null;
        // hence the check there.
        ASSERT_NE(testVm(), nullptr) << "the JVM did not start";
        env = mainEnv();
        bridge = std::make_unique<JniHostBridge>(testVm(), kHostClass);
        ASSERT_TRUE(bridge->hasHostClass());
        // The result is dropped: this clears away calls logged by earlier tests, so that a test
        // sees only its own.
        hostText(env, "takeCalls");
    }
    void TearDown() override {
        // The poster and handlers may hold references to locals of the test body, which are
        // already gone at this point.
        HostBridge::install(nullptr);
        HostBridge::setPoster(nullptr);
        HostBridge::setHandlers({});
        if (env) {
            EXPECT_FALSE(env->ExceptionCheck());
        }
    }

    JNIEnv* env = nullptr;
    std::unique_ptr<JniHostBridge> bridge;
};

}  // namespace

TEST_F(JniFixture, QueriesReturnUtf8AndEmptyTextForNullMissingOrThrowingMethods) {
    // The fish must arrive as the four bytes F0 9F 90 9F. JNI's own modified UTF-8 would give six,
    // three for each surrogate.
    EXPECT_EQ(bridge->getDeviceID(), "dev-\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x90\x9F");
    EXPECT_EQ(bridge->getRechargeID(), "7");
    EXPECT_EQ(bridge->getCPID(), "");     // the host returned null
    EXPECT_EQ(bridge->getCountry(), "");  // the host threw
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(bridge->getPackage(), "");  // the host lacks the method
    // Looking up a missing method raises NoSuchMethodError in JNI, so this case leaves an
    // exception to clear just as a throwing host does.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(bridge->getRechargeID(), "7");  // still usable afterwards
}

TEST_F(JniFixture, CallsPassTheirArgumentsAndOnlyValidTextReachesTheHost) {
    bridge->sendSMS("8077", "TOP \xF0\x9F\x90\x9F");
    // The literal is split because a hex escape takes every hex digit after it: \xC0b would be
    // read as one escape.
    bridge->sendSMS("8077",
                    "a\xFF\xC0"
                    "b");  // bytes from a server that are not UTF-8
    bridge->purchaseItem("coins_10", "alice");
    bridge->showTopUp(1, 3);
    bridge->showToast("\xC3\xA9");
    bridge->openLink("https://example.com/why");
    bridge->showDialogQuit();  // missing on the host: nothing happens
    EXPECT_FALSE(env->ExceptionCheck());
    // The bracketed numbers are UTF-16 units in hex: the fish is the pair d83d dc1f, and the bytes
    // FF and C0 each became fffd. showTopUp reaches the host as recharge.
    EXPECT_EQ(hostText(env, "takeCalls"),
              "sendSMS 8077 [54 4f 50 20 d83d dc1f]\n"
              "sendSMS 8077 [61 fffd fffd 62]\n"
              "purchaseItem coins_10 alice\n"
              "recharge 1 3\n"
              "showToast [e9]\n"
              "openLink https://example.com/why");
}

TEST_F(JniFixture, WorkerThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    std::string id;
    bool attachedWhileRunning = false;
    bool attachedAsDaemon = false;
    bool sameThreadForLaterCalls = false;
    // The worker writes these locals and the main thread reads them only after join, so no lock is
    // needed.
    std::thread worker([&] {
        id = bridge->getDeviceID();
        void* workerEnv = nullptr;
        // GetEnv does not attach a thread, so JNI_OK proves that the bridge call before it did and
        // left it attached. On failure the flags stay false and the checks below fail.
        if (testVm()->GetEnv(&workerEnv, JNI_VERSION_1_8) != JNI_OK) return;
        auto* jni = static_cast<JNIEnv*>(workerEnv);
        attachedWhileRunning = hostFlag(jni, "lastCallerAlive") && hostFlag(jni, "lastCallerIsCurrent");
        // A worker stuck in a read must not keep the virtual machine from shutting down.
        attachedAsDaemon = hostFlag(jni, "lastCallerIsDaemon");
        bridge->getDeviceID();
        sameThreadForLaterCalls = hostFlag(jni, "lastCallerIsCurrent");
    });
    worker.join();
    EXPECT_EQ(id, "dev-\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x90\x9F");
    EXPECT_TRUE(attachedWhileRunning);
    EXPECT_TRUE(attachedAsDaemon);
    EXPECT_TRUE(sameThreadForLaterCalls);
    // The worker's Java thread is gone once the native thread has ended.
    EXPECT_FALSE(hostFlag(env, "lastCallerAlive"));
    // The main thread was attached by the JVM's creator and stays so.
    bridge->getDeviceID();
    void* still = nullptr;
    EXPECT_EQ(testVm()->GetEnv(&still, JNI_VERSION_1_8), JNI_OK);
}

TEST_F(JniFixture, AMissingMethodIsReportedOncePerMethod) {
    // Counts occurrences by searching again from one character past each hit.
    const auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bridge->getPackage(), "");
        bridge->showDialogQuit();
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // An earlier test may already have asked for getPackage in this process, so a count of one
    // also needs the memory of reported methods to belong to the bridge object.
    EXPECT_EQ(count(printed, "the host has no getPackage"), 1u) << printed;
    EXPECT_EQ(count(printed, "the host has no quitGame"), 1u) << printed;
}

TEST_F(JniFixture, HostCallbacksGoThroughTheEngineQueueToTheHandlers) {
    ASSERT_TRUE(bridge->nativesRegistered());
    PostQueue queue;
    // Tasks are only stored here; nothing reaches the handlers until runAll on the test's thread.
    HostBridge::setPoster([&queue](std::function<void()> task) { queue.post(std::move(task)); });
    std::vector<std::string> seen;
    HostBridge::setHandlers(
        {[&](int a, int b) { seen.push_back("payment " + std::to_string(a) + " " + std::to_string(b)); },
         [&](int result, const std::string& token) {
             seen.push_back("login " + std::to_string(result) + " " + token);
         }});

    jclass host = env->FindClass(kHostClass);
    env->CallStaticVoidMethod(host, env->GetStaticMethodID(host, "reportPayment", "(II)V"), 2, -7);
    ASSERT_FALSE(env->ExceptionCheck());
    const jmethodID login = env->GetStaticMethodID(host, "reportLoginOnOwnThread", "(ILjava/lang/String;)V");
    // A null token must arrive as empty text, giving "login 0 " with nothing after the space.
    env->CallStaticVoidMethod(host, login, 0, nullptr);
    ASSERT_FALSE(env->ExceptionCheck());
    // E9 becomes C3 A9, the pair D83D DC1F becomes F0 9F 90 9F, and the lone D800 becomes EF BF
    // BD, the replacement character.
    const jchar tokenUnits[] = {'t', 0xE9, 0xD83D, 0xDC1F, 0xD800};  // ends in a lone surrogate
    jstring token = env->NewString(tokenUnits, 5);
    env->CallStaticVoidMethod(host, login, 1, token);
    env->DeleteLocalRef(token);
    env->DeleteLocalRef(host);
    ASSERT_FALSE(env->ExceptionCheck());

    // One payment and two logins make three tasks. The logins come from another thread, hence the
    // wait; seen must still be empty because the tasks have only been queued.
    ASSERT_TRUE(queue.waitFor(3));
    EXPECT_TRUE(seen.empty());
    queue.runAll();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"payment 2 -7", "login 0 ", "login 1 t\xC3\xA9\xF0\x9F\x90\x9F\xEF\xBF\xBD"}));
}

TEST_F(JniFixture, SecretsGoToTheHostsProtectedStorage) {
    // Ownership moves to the installed backend, so the fixture's pointer is null from here on and
    // TearDown's install(nullptr) lets the backend go.
    HostBridge::install(std::shared_ptr<HostBridgeBackend>(std::move(bridge)));
    HostSecretStore store;
    EXPECT_EQ(store.load(kRememberedPasswordSecret), "");
    store.save(kRememberedPasswordSecret, "p\xC3\xA4ss");
    EXPECT_EQ(store.load(kRememberedPasswordSecret), "p\xC3\xA4ss");
    // Saving empty text reads back like a secret that was never saved, and leaves the host as the
    // first check expects it.
    store.save(kRememberedPasswordSecret, "");
    EXPECT_EQ(store.load(kRememberedPasswordSecret), "");
}

// Does not use the fixture, whose SetUp insists on a host class.
TEST(JniHostBridgeWithoutHost, MissingHostClassMakesEveryOperationANoOp) {
    ASSERT_NE(testVm(), nullptr);
    JniHostBridge bridge(testVm(), "org/fishtable/test/NoSuchHost");
    EXPECT_FALSE(bridge.hasHostClass());
    EXPECT_EQ(bridge.getDeviceID(), "");
    bridge.sendSMS("1", "2");
    bridge.showTopUp(0, 3);
    // A failed class lookup raises a Java exception, which must not stay pending for the caller's
    // next JNI call.
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
}
