// The scratch-card box: a telco, the card's serial and code, and the account
// to credit (the player's own by default). Its submit hands the four texts to
// the owner's action: the main menu checks them and sends them through the
// card top-up worker (sendByWorker), the table over its own connection.
// While visible the box takes every touch.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/EditBox.h"
#include "engine/Layer.h"
#include "kit/VornButtonSprite.h"

class BoxTopUpCard : public engine::ColorLayer {
public:
    using Recharge = std::function<void(const std::string& serial, const std::string& card, const std::string& telco,
                                        const std::string& account)>;
    static constexpr std::size_t kShortestSerial = 6;
    static constexpr std::size_t kShortestCard = 12;
    static constexpr const char* kTelcos[3] = {"VMS", "VNP", "VTE"};

    static BoxTopUpCard* create(Recharge onRecharge);
    [[nodiscard]] bool initObject(Recharge onRecharge);

    // Every show or hide empties the serial and card fields and puts the
    // player's account name back.
    void setVisible(bool visible) override;
    void close() { setVisible(false); }
    void chooseTelco(int index);
    void recharge();

    // The outcome code of a card too short to send, or null when both pass.
    static const char* checkCard(const std::string& serial, const std::string& card);
    // Starts the card top-up worker, which reports to the main menu's slot.
    static void sendByWorker(const std::string& serial, const std::string& card, const std::string& telco,
                             const std::string& account);

    // --- parts, for tests --------------------------------------------------
    const std::string& getTelco() const { return telco_; }
    engine::EditBox* getSerialBox() const { return serialBox_; }
    engine::EditBox* getCardBox() const { return cardBox_; }
    engine::EditBox* getAccountBox() const { return accountBox_; }
    VornButtonSprite* getTelcoButton(int i) const { return telcoButtons_[static_cast<std::size_t>(i)]; }
    VornSprite* getTelcoMark(int i) const { return telcoMarks_[static_cast<std::size_t>(i)]; }
    VornButtonSprite* getSubmitButton() const { return submitButton_; }
    VornButtonSprite* getCancelButton() const { return cancelButton_; }

private:
    engine::EditBox* addField(const engine::Point& at, int maxLength, const std::string& placeholder);

    Recharge onRecharge_;
    engine::Sprite* box_ = nullptr;
    std::array<VornButtonSprite*, 3> telcoButtons_{};
    std::array<VornSprite*, 3> telcoMarks_{};
    std::string telco_ = kTelcos[0];
    engine::EditBox* serialBox_ = nullptr;
    engine::EditBox* cardBox_ = nullptr;
    engine::EditBox* accountBox_ = nullptr;
    VornButtonSprite* submitButton_ = nullptr;
    VornButtonSprite* cancelButton_ = nullptr;
};
