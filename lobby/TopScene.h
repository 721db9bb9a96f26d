// The leaderboards: richest players (type 0), highest level (type 1) and best
// fish hunters (type 2), each fetched once per visit and kept while the
// screen lives. Touching a row opens that player's card. Entered from the
// main menu; the back key leads back there.
#pragma once

#include <string>

#include "engine/TableView.h"
#include "kit/VornScene.h"

class BoxInfoGame;
class BoxNotice;
class Loading;
class VornButtonSprite;
class VornSprite;

class TopScene : public VornScene, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr engine::Size kCellSize{716.f, 76.f};
    enum Board { kBalance = 0, kLevel = 1, kFish = 2 };

    static TopScene* scene();
    [[nodiscard]] bool init() override;
    void onExit() override;

    void loadTopBalance() { loadTop(kBalance); }
    void loadTopLevel() { loadTop(kLevel); }
    void loadTopFish() { loadTop(kFish); }
    void showInfoDetail(const std::string& name);
    void onBackPressed() override;

    int shownBoard() const { return shown_; }

    std::size_t numberOfCellsInTableView(engine::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::TableView& table, std::size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t idx) override;
    void tableCellTouched(engine::TableView& table, engine::TableViewCell& cell) override {}

    // --- parts, for tests ------------------------------------------------
    VornSprite* listFrame = nullptr;
    VornButtonSprite* tabs[3] = {nullptr, nullptr, nullptr};  // by board
    VornButtonSprite* backButton = nullptr;
    engine::TableView* tableView = nullptr;
    BoxNotice* noticeBox = nullptr;
    Loading* loading = nullptr;
    BoxInfoGame* profileBox = nullptr;

private:
    void loadTop(int board);
    void buildLayout();
    void watchBoards();

    int shown_ = -1;
};
