/*
 * Checks two process-wide hooks, the text lookup and the purchase sender, by installing a lambda,
 * calling through the public function and reading what came out. Both hooks are static and outlive
 * a test, so each test ends by putting an empty function back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kit/PurchaseReport.h"
#include "kit/Texts.h"

namespace {

TEST(Texts, AnswerWithTheKeyUntilALookupIsInstalled) {
    kit::Texts::setLookup({});
    EXPECT_EQ(kit::tr("timeout"), "timeout");
    kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
    EXPECT_EQ(kit::tr("close"), "<close>");
    kit::Texts::setLookup({});
    EXPECT_EQ(kit::tr("close"), "close");
}

struct Received {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    kit::PurchaseInfo info;
    std::thread::id thread;
};

TEST(PurchaseReport, IsSentOnAWorkerThreadWithTheGivenFields) {
    // Shared ownership lets the sender lambda keep this state alive even if the worker runs after
    // the test body has returned.
    auto received = std::make_shared<Received>();
    kit::PurchaseReport::setSender([received](const kit::PurchaseInfo& info) {
        std::lock_guard<std::mutex> lock(received->mutex);
        received->info = info;
        received->thread = std::this_thread::get_id();
        received->done = true;
        received->changed.notify_all();
    });
    kit::PurchaseReport::send({"a", "product.gold.1", "item7", "ann", "device-1"});

    std::unique_lock<std::mutex> lock(received->mutex);
    // The predicate covers a report that arrived before the wait began, as well as spurious
    // wake-ups. The lock stays held for the reads below.
    ASSERT_TRUE(received->changed.wait_for(lock, std::chrono::seconds(5), [&] { return received->done; }));
    EXPECT_NE(received->thread, std::this_thread::get_id());
    EXPECT_EQ(received->info.os, "a");
    EXPECT_EQ(received->info.productCode, "product.gold.1");
    EXPECT_EQ(received->info.itemCode, "item7");
    EXPECT_EQ(received->info.username, "ann");
    EXPECT_EQ(received->info.deviceId, "device-1");
    kit::PurchaseReport::setSender({});
}

}  // namespace
