// Where the player picks a place to play: one of four levels, one room of
// that level (tabs), then a table of that room (the grid), or play-now in
// rank play. While a room's grid shows, the screen keeps the room's list
// connection open: the server answers with the tables and then pushes table
// changes (245) and invitations (249) through it. A chosen table, a play-now
// answer and an accepted invitation all join through the shell's join poll,
// which hands the completed record to the table scene.
//
// Entered from the main menu (game id 0 normal, 1 rank) and from the table
// when the player leaves it. Every request runs on a worker; the screen reads
// the outcomes of its three slots once a frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/VornButtonSprite.h"
#include "kit/VornScene.h"
#include "lobby/ChooseRoomLayer.h"
#include "net/messages/Records.h"
#include "shell/ConnectionRegistry.h"
#include "shell/JoinPoll.h"

class BoxNotice;
class Loading;

class ChooseRoomScene : public VornScene {
public:
    static constexpr int kMaxTabs = 5;
    static constexpr int kFirstTabTag = 50;
    static constexpr int kLevels = 4;

    static ChooseRoomScene* createScene(int gameId);
    // Entered when the player leaves a table.
    static ChooseRoomScene* createSceneFromGame(int gameId);
    [[nodiscard]] bool initScene(int gameId);
    ~ChooseRoomScene() override;
    void onEnter() override;

    void choosePlace(int n);
    void chooseTab(int tab, int count);
    void chooseRoom();
    void playNow();
    void joinInvite();
    // The back button: from a room back to the levels, from the levels to the main menu.
    void backStage();
    // The back key leads to the main menu from either stage.
    void onBackPressed() override;
    void replay();
    void pauseGame() override;
    void resumeGame() override;

    // --- state and parts, for tests ------------------------------------------
    int getStage() const { return stage_; }
    int getCurrentTab() const { return currentTab_; }
    int getTabCount() const { return tabCount_; }
    const std::string& getLevel() const { return level_; }
    const std::vector<ClientTableInfo_s>& getTables() const { return tables_; }
    bool isJoining() const { return join_.running(); }
    bool isListening() const { return listPolling_; }
    const shell::ClientRef& getListClient() const { return listClient_; }
    VornButtonSprite* getPlaceButton(int n) const { return places_[static_cast<std::size_t>(n - 1)]; }
    VornButtonSprite* getTab(int i) const;
    VornButtonSprite* getBackButton() const { return backButton_; }
    VornButtonSprite* getPlayNowButton() const { return playNowButton_; }
    ChooseRoomLayer* getTablesLayer() const { return tablesLayer_; }
    BoxNotice* getNoticeBox() const { return notice_; }
    Loading* getLoading() const { return loading_; }

private:
    void buildLayout();
    void watchSlots();
    void update(float dt) override;
    void updateInfoTable();
    void updateJoinTable();
    void takeTableList(const MsgHeader& message);
    void takeTableChange(const MsgHeader& message);
    void takeInvitation(const MsgHeader& message);
    void roomsLoaded();
    void createTab(int count);
    void nextStageChooseRoom();
    void updateStage(float duration);
    void setEnableButtonChoosePlace(bool on);
    void closeListConnection();
    void startJoin(std::unique_ptr<roomStruct> record);
    void reloadRoomChoice();
    void showNotice(const std::string& key);

    int gameId_ = 0;
    int stage_ = 0;
    std::string level_ = "0";
    int currentTab_ = -1;
    int tabCount_ = 0;
    bool force_ = false;
    bool choosingPlace_ = false;  // a level's rooms are loading
    bool listPolling_ = true;
    bool entered_ = false;
    std::vector<ClientTableInfo_s> tables_;
    shell::ClientRef listClient_;
    // The table server the room's list named.
    std::string roomHost_;
    int roomPort_ = 0;
    shell::JoinPoll join_;

    engine::Layer* roomsPanel_ = nullptr;
    std::array<VornButtonSprite*, kLevels> places_{};
    std::array<engine::Sprite*, kLevels> placeShades_{};
    engine::Sprite* loadAnimation_ = nullptr;
    ChooseRoomLayer* tablesLayer_ = nullptr;
    engine::Sprite* titleBar_ = nullptr;
    VornButtonSprite* backButton_ = nullptr;
    VornButtonSprite* playNowButton_ = nullptr;
    BoxNotice* notice_ = nullptr;
    Loading* loading_ = nullptr;
};
