// The rank room's set-up box, in which the host chooses the bet (one of the
// room's three bet levels or a typed amount) and solo or team play, and
// sends the choice with accept. The other players see the set-up dimmed.
// The rank table opens it from its set-up button, shows in it every set-up
// the server announces, and sends what the host accepts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Sprite.h"
#include "kit/VornButtonSprite.h"

namespace table {

// A typed bet as the set-up box reads it: thousands dots dropped, digits
// only. Nothing when the text holds no digit, is not a number or does not
// fit 32 bits (a bet that large can never be covered).
struct BetText {
    bool valid = false;
    bool tooLarge = false;
    std::uint32_t value = 0;
};
BetText parseBet(const std::string& text);

class RankSetUpBox : public engine::Sprite, public engine::EditBoxDelegate {
public:
    // The children's tags: the bet buttons are 1 to 3, solo and team 4 and 5.
    enum ChildTag { kSoloTag = 4, kBetFieldTag = 10, kAcceptTag = 11, kCloseTag = 12 };
    static constexpr int kBetButtons = 3;
    static constexpr int kBetDigits = 12;

    struct Hooks {
        std::function<bool()> isHost;
        // The host accepted: the bet as typed or shown, and the game type.
        std::function<void(const std::string& betText, int gameType)> accept;
    };

    static RankSetUpBox* create(const std::vector<std::uint32_t>& betLevels, Hooks hooks);
    RankSetUpBox(const std::vector<std::uint32_t>& betLevels, Hooks hooks);

    // Opens the box with no bet button chosen; only the host's box takes changes.
    void open();
    void close();
    // The table's set-up as the server announced it.
    void showSetUp(std::uint32_t bet, int gameType);
    // The type the server announced counts as chosen, without a change to send.
    void takeGameType(int gameType) { chosenGameType_ = gameType; }
    void chooseBetMoney(int index);
    void chooseTypeRoom(int type);
    void accept();

    void editBoxEditingDidBegin(engine::TextField& field) override;
    void editBoxReturn(engine::TextField& field) override;

    engine::EditBox* betField() const { return betField_; }
    engine::Sprite* betMark() const { return betMark_; }
    engine::Sprite* typeMark() const { return typeMark_; }
    int chosenGameType() const { return chosenGameType_; }
    int chosenBetIndex() const { return chosenBetIndex_; }

private:
    bool build();
    void buildBetChoice(const engine::Size& box);
    void buildBetField(const engine::Size& box);
    void buildTypeChoice(const engine::Size& box);
    VornButtonSprite* addButton(const std::string& picture, const engine::Point& at, int tag,
                                std::function<void()> touch);
    void showBetText(const std::string& digits);
    void markBet(int index);
    void showTypeChosen(int type);
    void checkReady();

    std::vector<std::uint32_t> betLevels_;
    Hooks hooks_;
    engine::EditBox* betField_ = nullptr;
    engine::Sprite* betMark_ = nullptr;
    engine::Sprite* typeMark_ = nullptr;
    int chosenGameType_ = -1;
    int chosenBetIndex_ = -1;
    // The host changed the set-up since the last accept.
    bool changed_ = false;
};

}  // namespace table
