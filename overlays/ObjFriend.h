// One player row: the friends screen's friends and friend requests, the
// leaderboards' players and the table invite box's invitable players. A
// request row has accept, reject and details buttons; a friend row shows the
// balance, the level, whether the player is online and (hidden) details. The
// row is itself a button: its click opens the player's details where the
// screen wants that.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Label.h"
#include "kit/VornButtonSprite.h"

class ObjFriend : public VornButtonSprite {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kFont = "fonts/arial.ttf";
    static constexpr int kIconTag = 100;
    static constexpr int kInviteTag = 101;
    // setTypeTop's kinds.
    static constexpr int kTypeFish = 2;
    static constexpr int kTypeInvite = 3;
    // The value's icon: a coin, or a fish on the fish leaderboard.
    static constexpr const char* kCoinIcon = "img_coin.png";
    static constexpr const char* kFishIcon = "icon-fish (18).png";

    // A friend request that waits for the player's answer.
    static ObjFriend* create(int avatarId, const std::string& name, Callback onAccept, Callback onReject,
                             Callback onDetails);
    // A friend (or a player of a list).
    static ObjFriend* create(int avatarId, const std::string& name, std::uint32_t balance, int level, bool online,
                             Callback onDetails);

    // 3 adds the invite button (once); 2 shows a fish for the coin; others the coin.
    void setTypeTop(int type);
    // Hides the invite button, whatever the flag: an invitation goes out once.
    void visibleButtonInvite(bool flag);
    void setOnInvite(Callback onInvite);

    const std::string& getName() const { return name_; }
    VornButtonSprite* getAcceptButton() const { return accept_; }
    VornButtonSprite* getRejectButton() const { return reject_; }
    VornButtonSprite* getDetailsButton() const { return details_; }
    VornButtonSprite* getInviteButton() const;
    engine::Label* getNameLabel() const { return nameLabel_; }
    engine::Label* getBalanceLabel() const { return balance_; }
    engine::Label* getLevelLabel() const { return level_; }
    engine::Sprite* getStatus() const { return status_; }
    // The value's icon; null on a request row.
    engine::Sprite* getIcon() const;

private:
    [[nodiscard]] bool initRow(int avatarId, const std::string& name);
    VornButtonSprite* addButton(const std::string& frame, float rightEdge, Callback onTouch);
    engine::Label* addLabel(const std::string& text, float x, const engine::Point& anchor);
    // Scales the name down to end a gap short of `nextLeft`, the left edge of what follows it.
    void fitName(float nextLeft);

    std::string name_;
    engine::Label* nameLabel_ = nullptr;
    engine::Label* balance_ = nullptr;
    engine::Label* level_ = nullptr;
    engine::Sprite* status_ = nullptr;
    VornButtonSprite* accept_ = nullptr;
    VornButtonSprite* reject_ = nullptr;
    VornButtonSprite* details_ = nullptr;
};
