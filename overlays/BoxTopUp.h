// The top-up box: coins by premium SMS (up to two offers from the server) on
// one panel, by in-app purchase (a scrolling list of offers) on the other,
// and a button that leads to the scratch-card box. The main menu and the
// table in normal rooms build one, hidden, and show it on demand; both the
// SMS and the purchase are handed to the host, which alone learns whether
// they went through. While visible the box takes every touch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/TableView.h"
#include "kit/VornButtonSprite.h"
#include "net/messages/Records.h"

class BoxTopUp : public engine::ColorLayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kSmsRows = 2;
    static constexpr float kCellWidth = 208.f;
    static constexpr float kCellHeight = 268.f;
    static constexpr const char* kFont = "font_visa.fnt";
    static constexpr const char* kRowFont = "font_black.fnt";

    static BoxTopUp* create(std::function<void()> onCard, std::function<void(int)> onSmsSent);
    [[nodiscard]] bool initObject(std::function<void()> onCard, std::function<void(int)> onSmsSent);

    // The SMS rows are filled on the first call only; with purchases disabled
    // they get no action and the card button is hidden.
    void setInfo(const std::vector<RechargeInfo_s>& smsOptions, bool enabled);
    void setInfoVISA(const std::vector<RechargeVISAInfo_s>& iapOptions);
    // Shows or hides the box with every button on it.
    void setVisible(bool visible) override;
    void close() { setVisible(false); }
    void recharge(const std::string& number, const std::string& text);
    void purchaseItem(const std::string& productCode);
    void showSmsPanel();
    void showIapPanel();

    // An in-app price in US cents as shown: whole dollars and at most two
    // decimals, without trailing zeros ("1.99", "1", "1000000"), then " USD".
    static std::string priceText(std::uint32_t cents);

    std::size_t numberOfCellsInTableView(engine::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::TableView& table, std::size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t idx) override;
    void tableCellTouched(engine::TableView& table, engine::TableViewCell& cell) override {}

    // --- parts, for tests --------------------------------------------------
    VornButtonSprite* getSmsTab() const { return smsTab_; }
    VornButtonSprite* getIapTab() const { return iapTab_; }
    VornButtonSprite* getOptionButton(int i) const { return optionButtons_[static_cast<std::size_t>(i)]; }
    VornButtonSprite* getSendButton(int i) const { return sendButtons_[static_cast<std::size_t>(i)]; }
    engine::Sprite* getBonusBadge(int i) const { return bonusBadges_[static_cast<std::size_t>(i)]; }
    engine::Label* getBonusLabel(int i) const { return bonusLabels_[static_cast<std::size_t>(i)]; }
    // The info text of SMS row i; "" while the row is empty.
    std::string getOptionText(int i) const;
    VornButtonSprite* getCardButton() const { return cardButton_; }
    VornButtonSprite* getCloseButton() const { return closeButton_; }
    engine::Sprite* getSmsPanel() const { return smsPanel_; }
    engine::Sprite* getIapPanel() const { return iapPanel_; }
    engine::TableView* getIapList() const { return iapList_; }

private:
    void buildSmsRows();
    void fillSmsRow(std::size_t i, const RechargeInfo_s& offer, const std::string& username, bool enabled);
    std::vector<VornButtonSprite*> buttons();

    std::function<void()> onCard_;
    std::function<void(int)> onSmsSent_;
    engine::Sprite* box_ = nullptr;
    engine::Sprite* smsPanel_ = nullptr;
    engine::Sprite* iapPanel_ = nullptr;
    VornButtonSprite* smsTab_ = nullptr;
    VornButtonSprite* iapTab_ = nullptr;
    std::array<VornButtonSprite*, kSmsRows> optionButtons_{};
    std::array<VornButtonSprite*, kSmsRows> sendButtons_{};
    std::array<engine::Sprite*, kSmsRows> bonusBadges_{};
    std::array<engine::Label*, kSmsRows> bonusLabels_{};
    std::array<engine::Label*, kSmsRows> optionLabels_{};
    VornButtonSprite* cardButton_ = nullptr;
    VornButtonSprite* closeButton_ = nullptr;
    engine::TableView* iapList_ = nullptr;
    std::vector<RechargeVISAInfo_s> iapOffers_;
    // Cells are reused as the list scrolls; a button whose cell was refilled
    // has left the tree and is dropped from here at the next show or hide.
    std::vector<engine::RefPtr<VornButtonSprite>> iapButtons_;
    bool smsFilled_ = false;
};
