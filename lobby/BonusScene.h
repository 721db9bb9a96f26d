// The bonus menu: three rows. The gift code opens the main menu's gift-code
// box, the lucky wheel its screen; the online gift says that it waits at the
// table (its chest counts down there).
// Entered from the main menu; the back key leads back there.
#pragma once

#include "kit/VornScene.h"

class BoxNotice;
class Loading;
class VornButtonSprite;

class BonusScene : public VornScene {
public:
    static constexpr int kRows = 3;
    static constexpr int kGiftCodeRow = 1;
    static constexpr int kLuckyRow = 2;

    static BonusScene* scene();
    [[nodiscard]] bool init() override;

    void excuteBonus(int row);
    void onBackPressed() override;

    VornButtonSprite* backButton = nullptr;
    VornButtonSprite* rows[kRows] = {nullptr, nullptr, nullptr};
    BoxNotice* noticeBox = nullptr;
    Loading* loading = nullptr;
};
