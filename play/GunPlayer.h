// One of the four seats of the table: the cannon on its base, the buttons
// that change the gun level, the player's name, money and catch, the host
// and ready marks and the ready ring of rank rooms, the prompt of an empty
// seat and the seat's chat bubble. The table creates four, places them at
// the screen edges, flips the top two and drives them.
//
// The seat copies what it shows of its player: it never keeps a pointer into
// the table's player list, which may free its records at any change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSprite.h"
#include "play/SeatBubble.h"

class GunPlayer : public engine::Node {
public:
    enum Mode { kNormalRoom = 0, kRankRoom = 1, kOffline = 2 };
    static constexpr int kMaxRoomLevel = 7;
    static constexpr int kMaxOfflineLevel = 9;

    // What the seat shows of a seated player.
    struct SeatedPlayer {
        std::string name;
        std::uint32_t money = 0;
        std::uint32_t score = 0;
        bool isHost = false;
        int gunId = 107;  // gun type + 100
        bool isOwn = false;  // the logged-in player: drawn in the own colours
    };
    using BubbleFactory = std::function<SeatBubble*(int side)>;
    // The table installs the overlays' bubble; without one a seat has none.
    static void setBubbleFactory(BubbleFactory factory);

    static GunPlayer* createGun(int mode);
    [[nodiscard]] bool initGun(int mode);

    void setUserInfo(const SeatedPlayer* player);
    bool hasPlayer() const { return player_.has_value(); }
    const SeatedPlayer* getPlayer() const { return player_ ? &*player_ : nullptr; }

    void setType(int type);
    void updateType();
    void changeGun(int delta);
    // The table sets the level of a shot; kept inside what a gun can reach.
    void setLevel(int level);
    int getLevel() const { return level_; }
    int getTypeGun() const { return gunType_; }
    int getDir() const { return dir_; }
    int getMode() const { return mode_; }

    void visibeChangeGun(bool show);
    void visibeInfo(bool show) { infoVisible_ = show; }
    void setEnableChoose(bool enable);
    bool isEnableChoose() const { return enableChoose_; }
    void setOnTouch(std::function<void()> callback);
    void fireTo(const engine::Point& target);
    engine::Point getPointFire() const;
    void active(bool on);
    bool isActive() const { return active_; }
    void ready();
    void unready();
    void countTime(float value);
    float getCountdownValue() const { return countdownValue_; }
    void startGame(bool started);
    void open(bool show);
    bool isOpened() const { return opened_; }
    void flipY(bool top);
    void showChatText(const std::string& text);
    void showChatEmo(int id);

    // --- parts, for the table's layout and for tests ----------------------
    engine::Sprite* getBase() const { return base_; }
    engine::Sprite* getCannon() const { return cannon_; }
    engine::Sprite* getGunOverlay() const { return gunOverlay_; }
    engine::Sprite* getLevelBadge() const { return levelBadge_; }
    VornButtonSprite* getNextButton() const { return next_; }
    VornButtonSprite* getPreviousButton() const { return previous_; }
    VornSprite* getSwapButton() const { return swap_; }
    engine::Sprite* getChooseBox() const { return chooseBox_; }
    engine::Sprite* getReadyMark() const { return readyMark_; }
    engine::ProgressTimer* getReadyBar() const { return readyBar_; }
    engine::Sprite* getReadyRing() const { return readyRing_; }
    engine::Label* getNameLabel() const { return nameLabel_; }
    engine::Label* getMoneyLabel() const { return moneyLabel_; }
    engine::Label* getCatchLabel() const { return catchLabel_; }
    engine::Sprite* getMoneyIcon() const { return moneyIcon_; }
    engine::Sprite* getCatchIcon() const { return catchIcon_; }
    engine::Sprite* getHostIcon() const { return hostIcon_; }
    SeatBubble* getBubble() const { return bubble_; }

private:
    void buildBase();
    void buildInfo();
    void buildPrompt();
    void animateSwap();
    bool offlineLevelOwned(int level, bool ownedWithoutValue) const;

    int mode_ = kNormalRoom;
    int gunType_ = 7;
    int skin_ = 1;
    int level_ = 7;
    int dir_ = 1;
    float countdownValue_ = 0.f;
    bool started_ = false;
    bool enableChoose_ = true;
    bool infoVisible_ = true;
    bool opened_ = false;
    bool active_ = true;
    bool iconsFlipped_ = false;
    std::optional<SeatedPlayer> player_;

    // Children of the seat (or of its parts), held by the tree.
    engine::Sprite* base_ = nullptr;
    engine::Sprite* readyRing_ = nullptr;
    engine::ProgressTimer* readyBar_ = nullptr;
    VornButtonSprite* next_ = nullptr;
    VornButtonSprite* previous_ = nullptr;
    engine::Sprite* gunBase_ = nullptr;
    engine::Sprite* cannon_ = nullptr;
    engine::Sprite* gunOverlay_ = nullptr;
    engine::Sprite* levelBadge_ = nullptr;
    engine::Sprite* infoBox_ = nullptr;
    engine::Sprite* chooseBox_ = nullptr;
    engine::Sprite* chooseText_ = nullptr;
    engine::Node* arrows_ = nullptr;
    engine::Sprite* nameBox_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Sprite* moneyIcon_ = nullptr;
    engine::Label* moneyLabel_ = nullptr;
    engine::Sprite* catchIcon_ = nullptr;
    engine::Label* catchLabel_ = nullptr;
    engine::Sprite* readyMark_ = nullptr;
    VornSprite* swap_ = nullptr;
    engine::Sprite* hostIcon_ = nullptr;
    SeatBubble* bubble_ = nullptr;
};
