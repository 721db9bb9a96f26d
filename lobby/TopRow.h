// One row of a leaderboard: the player's avatar, name, value (balance, or a
// fish count on the fish leaderboard), level and online mark, in the friend
// row's layout. The whole row is the button: a click opens that player's
// card. Used by TopScene inside its scrolling list.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "kit/VornButtonSprite.h"

class TopRow : public VornButtonSprite {
public:
    static constexpr int kIconTag = 100;
    static constexpr const char* kFrame = "rec_friendbg.png";
    static constexpr const char* kCoinIcon = "img_coin.png";
    static constexpr const char* kFishIcon = "icon-fish (18).png";
    static constexpr int kFishBoard = 2;

    static TopRow* create(std::uint32_t avatarId, const std::string& name, std::uint32_t value, std::uint32_t level,
                          bool online, Callback onDetails);

    // The fish leaderboard (2) shows a fish beside the value; others a coin.
    void setTypeTop(int type);

    const std::string& getName() const { return name_; }
    engine::Label* getValueLabel() const { return value_; }
    engine::Sprite* getIcon() const { return icon_; }

private:
    bool initRow(std::uint32_t avatarId, const std::string& name, std::uint32_t value, std::uint32_t level,
                 bool online, Callback onDetails);

    std::string name_;
    engine::Sprite* icon_ = nullptr;
    engine::Label* value_ = nullptr;
};
