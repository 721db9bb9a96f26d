// The desktop host's stand-in for the game: one scene that exercises what
// the engine offers (sprites, labels, a pressable sprite, a table view, an
// edit box), so the window and the headless snapshots show real drawing.
#pragma once

#include <string>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "engine/TexturedMesh.h"
#include "kit/VornScene.h"

namespace app {

class DemoScene : public VornScene, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static DemoScene* create();
    bool init() override;
    ~DemoScene() override;

    // The point at the centre of the pressable sprite, and of the edit box,
    // for the headless run's scripted touches.
    engine::Point buttonCentre() const;
    engine::Point editBoxCentre() const;
    void update(float dt) override;
    // The back key asks the host whether to quit, as the start screen does.
    void onBackPressed() override;

    std::size_t numberOfCellsInTableView(engine::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::TableView& table, std::size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t idx) override;
    void tableCellTouched(engine::TableView& table, engine::TableViewCell& cell) override;

private:
    void buildButton();
    void buildTable();
    void buildEditBox();
    void buildEffects();
    void burstCoins(const engine::Point& where);
    void setStatus(const std::string& text);

    engine::Sprite* button_ = nullptr;
    engine::Label* status_ = nullptr;
    engine::TableView* table_ = nullptr;
    engine::EditBox* editBox_ = nullptr;
    engine::TexturedMesh* mesh_ = nullptr;
    float clock_ = 0.f;
    int clicks_ = 0;
};

}  // namespace app
