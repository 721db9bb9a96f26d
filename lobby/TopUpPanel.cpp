/*
 * Runs the top-up boxes and the waiting overlay around their requests. showTopUp opens the box
 * from the session's options, or fetches them first and lets the success_getinfosms handler open
 * it. Both ways of paying close their box, show the overlay and schedule its hiding; those
 * handlers work only once the owning screen polls them.
 */
#include "lobby/TopUpPanel.h"

#include "kit/Loading.h"
#include "overlays/BoxTopUp.h"
#include "overlays/BoxTopUpCard.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/RequestWorkers.h"

namespace {
// The timer's key: scheduling and cancelling must use the same one.
constexpr const char* kHideLoading = "top-up-wait";
}

TopUpPanel* TopUpPanel::create(Loading* loading) {
    return engine::createNodeWith(new TopUpPanel(), &TopUpPanel::initPanel, loading);
}

bool TopUpPanel::initPanel(Loading* loading) {
    loading_ = loading;
    topUp_ = BoxTopUp::create([this] { showTopUpByCard(); }, [this](int choice) { rechargeBySMS(choice); });
    card_ = BoxTopUpCard::create([this](const std::string& serial, const std::string& card, const std::string& telco,
                                        const std::string& account) { recharge(serial, card, telco, account); });
    addChild(topUp_);
    addChild(card_);
    topUp_->close();
    card_->close();
    return true;
}

void TopUpPanel::showTopUp() {
    if (!GameInfo::mUserInfo.read().smsOptions.empty()) {
        showFilled();
        return;
    }
    if (loading_) loading_->show();
    shell::WorkerArgs args;
    args.country = HostBridge::getCountry();
    args.productCode = HostBridge::getPackage();
    shell::startWorker(shell::WorkerId::GetInfoSMS, std::move(args));
}

void TopUpPanel::showFilled() {
    // One local copy, so both boxes' options and the purchase flag come from the same read.
    const shell::SessionData session = GameInfo::mUserInfo.read();
    topUp_->setVisible(true);
    topUp_->setInfo(session.smsOptions, session.purchaseEnabled != 0);
    topUp_->setInfoVISA(session.iapOptions);
}

void TopUpPanel::showTopUpByCard() {
    topUp_->close();
    card_->setVisible(true);
}

void TopUpPanel::rechargeBySMS(int) {
    if (loading_) loading_->show();
    topUp_->close();
    hideLoadingLater();
}

void TopUpPanel::recharge(const std::string& serial, const std::string& card, const std::string& telco,
                          const std::string& account) {
    // checkCard gives null for a card it accepts; otherwise its code goes to the main menu's slot,
    // and the card box stays open with nothing sent.
    if (const char* refused = BoxTopUpCard::checkCard(serial, card)) {
        shell::mErrorCode_MainScene.set(refused);
        return;
    }
    if (loading_) loading_->show();
    card_->close();
    // Scheduled before the card is sent, so the success_recharge handler has a timer to cancel.
    hideLoadingLater();
    BoxTopUpCard::sendByWorker(serial, card, telco, account);
}

void TopUpPanel::hideLoadingLater() {
    scheduleOnce(
        kHideLoading,
        [this](float) {
            if (loading_) loading_->hide();
        },
        kWaitSeconds);
}

VornScene::OutcomeHandlers TopUpPanel::outcomeHandlers() {
    // An answer to a card for another account ends the wait: the poll has
    // hidden the overlay, and the late hide has nothing left to do.
    return {{"success_getinfosms", [this] { showFilled(); }},
            {"success_recharge", [this] { unschedule(kHideLoading); }}};
}
