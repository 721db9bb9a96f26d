// The bonus menu: three rows, of which only the lucky wheel leads anywhere
// yet; the others say the feature is coming. Entered from the main menu; the
// back key leads back there.
#pragma once

#include "kit/VornScene.h"

class BoxNotice;
class VornButtonSprite;

class BonusScene : public VornScene {
public:
    static constexpr int kRows = 3;
    static constexpr int kLuckyRow = 2;

    static BonusScene* scene();
    bool init() override;

    void excuteBonus(int row);
    void onBackPressed() override;

    VornButtonSprite* backButton = nullptr;
    VornButtonSprite* rows[kRows] = {nullptr, nullptr, nullptr};
    BoxNotice* noticeBox = nullptr;
};
