// The boxes the table opens over play: the money top-up (offline through
// the host, in normal rooms the top-up box with its offers and the card
// box) and, in rank rooms, the invitation box. The boxes themselves are the
// overlays' that the main menu shows too; the table owns one of each and
// sends a card over its own connection.
#include "kit/BoxNoticeManager.h"
#include "kit/Loading.h"
#include "kit/Texts.h"
#include "net/messages/MpMessages.h"
#include "overlays/BoxInvite.h"
#include "overlays/BoxTopUp.h"
#include "overlays/BoxTopUpCard.h"
#include "shell/GameInfo.h"
#include "shell/HostBridge.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"
#include "table/GameScene.h"
#include "table/TableConnection.h"

namespace table {

namespace {
// Above the seats and the player box, below the notice box (11), so that a
// refused card's notice shows over the card box.
constexpr int kBoxZ = 10;
constexpr int kLoadingZ = 12;
}  // namespace

void GameScene::buildBoxes() {
    loading_ = Loading::create();
    loading_->setPosition({400, 240});
    loading_->hide();
    getLayer()->addChild(loading_, kLoadingZ);
    if (mode() == kNormalRoom) {
        topUpBox_ = BoxTopUp::create([this] { showTopUpByCard(); }, [this](int choice) { rechargeBySMS(choice); });
        topUpCardBox_ = BoxTopUpCard::create(
            [this](const std::string& serial, const std::string& card, const std::string& telco,
                   const std::string& account) { recharge(serial, card, telco, account); });
        getLayer()->addChild(topUpBox_, kBoxZ);
        getLayer()->addChild(topUpCardBox_, kBoxZ);
        topUpBox_->close();
        topUpCardBox_->close();
    } else if (mode() == kRankRoom) {
        inviteTable_ = std::make_shared<roomStruct>(tableInfo_);
        inviteBox_ = BoxInvite::createBox();
        inviteBox_->setTableInfo(inviteTable_);
        getLayer()->addChild(inviteBox_, kBoxZ);
    }
}

void GameScene::showNotice(const std::string& key) {
    BoxNoticeManager::getBoxNotice(noticeBox_, kit::tr("notice"), kit::tr(key));
    noticeBox_->setVisible(true);
}

// --- top-up ----------------------------------------------------------------

void GameScene::showBoxTopUp() {
    topUpButton_->setVisible(false);
    if (mode() == kOffline) {
        HostBridge::showTopUp(0, 3);
        return;
    }
    if (!topUpBox_) return;  // rank rooms offer no top-up
    if (!GameInfo::mUserInfo.read().smsOptions.empty()) {
        showTopUpOffers();
        return;
    }
    // The offers come first, on a connection of the worker's own.
    loading_->show();
    shell::WorkerArgs args;
    args.country = HostBridge::getCountry();
    args.productCode = HostBridge::getPackage();
    shell::startWorker(shell::WorkerId::GetInfoSMSGame, std::move(args));
}

void GameScene::showTopUpSo() {
    HostBridge::showTopUp(1, 3);
}

void GameScene::showTopUpOffers() {
    if (!topUpBox_) return;
    const shell::SessionData session = GameInfo::mUserInfo.read();
    topUpBox_->setVisible(true);
    topUpBox_->setInfo(session.smsOptions, session.purchaseEnabled != 0);
    topUpBox_->setInfoVISA(session.iapOptions);
}

void GameScene::updateTopUp() {
    if (shell::mErrorCode_Game_New.empty()) return;
    const std::string code = shell::takeOutcome(shell::mErrorCode_Game_New);
    loading_->hide();
    if (code == "success_getinfosms")
        showTopUpOffers();
    else if (!code.empty())
        showNotice(code);
}

void GameScene::showTopUpByCard() {
    if (!topUpBox_) return;
    topUpBox_->close();
    topUpCardBox_->setVisible(true);
}

void GameScene::rechargeBySMS(int) {
    // The box has handed the SMS to the host; nothing comes back here.
    if (topUpBox_) topUpBox_->close();
}

void GameScene::recharge(const std::string& serial, const std::string& card, const std::string& telco,
                         const std::string&) {
    // A card too short to be one is refused here and shown; the box stays
    // open with its fields emptied.
    if (const char* refused = BoxTopUpCard::checkCard(serial, card)) {
        showNotice(refused);
        return;
    }
    if (topUpCardBox_) topUpCardBox_->close();
    // The table's connection may have gone: the card is then not sent, and
    // the table says the connection is lost.
    if (TableConnection* c = connection()) c->rechargeByCard(telco, serial, card);
    else
        onConnectionLost();
}

// A push of the offers on the table connection: they are kept as the
// worker would keep them, and shown.
void GameScene::onPurchaseInfo(const MsgHeader& msg) {
    const MpGetInfoSMSMessageResponse info(&msg);
    loading_->hide();
    GameInfo::mUserInfo.setPurchaseOptions(info.getRechargeList(), info.getInAppRechargeList(), true);
    showTopUpOffers();
}

// The server's answer to a card sent from this table: the balance after
// it, or why it was refused.
void GameScene::onCardAnswer(const MsgHeader& msg) {
    const MpRechargeByCardMessageResponse answer(&msg);
    const std::uint32_t code = answer.getErrorCode();
    if (code != 0) {
        showNotice(std::to_string(code));
        return;
    }
    if (mode() == kNormalRoom) {
        if (ClientPlayerInfoEX_s* me = getInfoMyselft()) me->money = answer.getBalance();
        GameInfo::mUserInfo.setBalance(answer.getBalance());
        refresh();
    }
    showNotice("success_recharge_card");
}

// --- invitation ------------------------------------------------------------

void GameScene::showBoxInvite() {
    if (isPlaying_ || !inviteBox_) return;
    inviteTable_->players = tableInfo_.players;
    inviteBox_->showBox();
}

}  // namespace table
