// The main menu's top-up: the top-up box and the card box, hidden until the
// player asks, and the requests behind them: the purchase options, fetched
// once a session, and the card top-up through its worker. The main menu adds
// one to its layer and merges its outcome handlers into the poll of its
// slot; screens short of coins open the menu with it showing.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "kit/VornScene.h"

class BoxTopUp;
class BoxTopUpCard;
class Loading;

class TopUpPanel : public engine::Node {
public:
    // The loading overlay stays up this long after an SMS or a card was handed
    // on, whatever the answer.
    static constexpr float kWaitSeconds = 10.f;

    // `loading` is the owning screen's overlay.
    static TopUpPanel* create(Loading* loading);

    void showTopUp();
    void showTopUpByCard();
    void rechargeBySMS(int choice);
    void recharge(const std::string& serial, const std::string& card, const std::string& telco,
                  const std::string& account);

    // For the owning screen's poll of the main menu's slot.
    VornScene::OutcomeHandlers outcomeHandlers();

    BoxTopUp* getTopUpBox() const { return topUp_; }
    BoxTopUpCard* getCardBox() const { return card_; }

private:
    [[nodiscard]] bool initPanel(Loading* loading);
    void showFilled();
    void hideLoadingLater();

    engine::RefPtr<Loading> loading_;
    BoxTopUp* topUp_ = nullptr;
    BoxTopUpCard* card_ = nullptr;
};
