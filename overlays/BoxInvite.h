// The table's invite box (rank rooms): a modal list of players who may be
// invited to the table, in two tabs (friends, other players), each row with
// an invite button. The lists come from workers; each invitation goes out on
// a worker of its own, so a failed connection loses only that invitation and
// the engine thread never waits for one. Players already seated at the table
// are never offered, and a player is invited once per opening of the box
// (or until refresh()).
//
// The box reads the table it invites to through a weak reference to the
// table's record, so a box that outlives its table reads nothing.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "kit/OutcomeSource.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSprite.h"

class Loading;
class ObjFriend;
struct roomStruct;

class BoxInvite : public engine::ColorLayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kFriendsTab = 1;
    static constexpr int kPlayersTab = 2;
    static constexpr int kNoTab = -1;
    static constexpr float kCellWidth = 690.f;
    static constexpr float kCellHeight = 90.f;
    static constexpr int kRowTag = 1;

    static BoxInvite* createBox();
    [[nodiscard]] bool initBox();

    void setTableInfo(std::weak_ptr<const roomStruct> table) { tableInfo_ = std::move(table); }
    void showBox();
    void closeBox();
    void chooseTab(int tab);
    void invitePlayer(ObjFriend* row);
    // After each game: everyone may be invited again.
    void refresh();
    // Once a frame while the box shows (the box schedules it itself): takes
    // the list request's outcome.
    void updateLoad(float dt);

    int getCurrentTab() const { return currentTab_; }
    const std::set<std::string>& getInvitedNames() const { return invitedNames_; }
    engine::TableView* getTableView() const { return tableView_; }
    VornSprite* getBox() const { return box_; }
    VornButtonSprite* getTab(int tab) const { return tab == kFriendsTab ? friendsTab_ : playersTab_; }
    VornButtonSprite* getCloseButton() const { return close_; }
    Loading* getLoading() const { return loading_; }
    // The row shown in a cell, or null when the cell is not in view.
    ObjFriend* rowAt(std::size_t index) const;

    std::size_t numberOfCellsInTableView(engine::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::TableView& table, std::size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t idx) override;
    void tableCellTouched(engine::TableView& table, engine::TableViewCell& cell) override {}

private:
    void showTabs();
    void dropSeatedPlayers();

    VornSprite* box_ = nullptr;
    engine::TableView* tableView_ = nullptr;
    Loading* loading_ = nullptr;
    VornButtonSprite* friendsTab_ = nullptr;
    VornButtonSprite* playersTab_ = nullptr;
    VornButtonSprite* close_ = nullptr;
    int currentTab_ = kNoTab;
    bool listLoading_ = false;  // a list request is under way
    std::set<std::string> invitedNames_;
    std::weak_ptr<const roomStruct> tableInfo_;
    kit::OutcomeSource outcomes_;
};
