// The modal card with another player's profile: avatar, name, level, money,
// three statistics and three achievement badges, and at the table the
// actions kick, change position and add friend. The table opens it when a
// seat is touched; the main menu, the friends screen and the leaderboards
// open it without actions. A touched badge shows its description as a short
// notice inside the card. An open card takes every touch.
//
// The card copies what it shows: it keeps no pointer to the records given.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/Label.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSprite.h"
#include "net/messages/PlayerInfo.h"

class BoxInfoGame : public engine::Node {
public:
    // Badge pictures and texts exist for levels 1 to kBadgeLevels.
    static constexpr int kBadgeLevels = 5;
    static constexpr int kNoticeTag = 2;
    static constexpr float kNoticeSeconds = 4.f;

    static BoxInfoGame* createBoxInfo();
    [[nodiscard]] bool initBoxInfo();

    void showBox(const ClientPlayerInfoEX_s* player, const ClientPlayerInfoEX_s* me);
    void setType(int kind);
    void setOnTouchAddFriend(std::function<void()> callback) { addFriend_->setOnTouch(std::move(callback)); }
    void setOnTouchKickPlayer(std::function<void()> callback) { kick_->setOnTouch(std::move(callback)); }
    void setOnTouchChangePosition(std::function<void()> callback) { change_->setOnTouch(std::move(callback)); }
    void closeBox();
    void showInfoAchieve(int index, int level);
    void showToastReal(const std::string& text, float width, const engine::Point& position);

    // --- parts, for tests -------------------------------------------------
    engine::Sprite* getCard() const { return card_; }
    VornButtonSprite* getKickButton() const { return kick_; }
    VornButtonSprite* getChangePositionButton() const { return change_; }
    VornButtonSprite* getAddFriendButton() const { return addFriend_; }
    VornSprite* getBadge(int i) const { return badges_[static_cast<std::size_t>(i)]; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Label* getMoneyLabel() const { return money_; }
    engine::Label* getLevelLabel() const { return level_; }
    engine::Label* getStatLabel(int i) const { return stats_[static_cast<std::size_t>(i)]; }
    engine::Sprite* getAvatar() const { return avatar_; }
    // The caption before the level (0), the money (1) and statistic i (2 + i).
    engine::Label* getCaption(int i) const { return captions_[static_cast<std::size_t>(i)]; }

private:
    static void enable(VornButtonSprite* button, bool on);
    // Each caption ends a gap before its number, which may have changed width.
    void placeCaptions();
    void fitAvatar();

    engine::Sprite* card_ = nullptr;
    VornButtonSprite* kick_ = nullptr;
    VornButtonSprite* change_ = nullptr;
    VornButtonSprite* addFriend_ = nullptr;
    VornButtonSprite* close_ = nullptr;
    engine::Sprite* avatar_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Label* level_ = nullptr;
    engine::Label* money_ = nullptr;
    std::array<engine::Label*, 3> stats_{};
    std::array<engine::Label*, 5> captions_{};  // level, money, the three statistics
    std::array<VornSprite*, 3> badges_{};
};
