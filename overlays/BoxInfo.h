// The older profile card that the friends screen still creates (and never
// fills): a picture with a title and a close button, modal while shown, over
// a dark veil across the screen.
#pragma once

#include "engine/Layer.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSprite.h"

class BoxInfo : public VornSprite {
public:
    static BoxInfo* create(bool flag);
    [[nodiscard]] bool initBox(bool flag);

    bool touchBegan(const engine::Touch& touch) override;
    void setVisible(bool show) override;
    VornButtonSprite* getCloseButton() const { return close_; }
    engine::ColorLayer* getVeil() const { return veil_; }

private:
    VornButtonSprite* close_ = nullptr;
    engine::ColorLayer* veil_ = nullptr;
};
