// The friends screen: the player's friends and the friend requests waiting
// for an answer, four rows a page with a pager; accept and reject a request,
// send a friend request by name, filter the list by the beginning of a name,
// and open a friend's profile card. Entered from the main menu; its back key
// leads there. The list, the friend request and the profile are fetched by
// workers; the answers to requests go out from workers too.
#pragma once

#include <string>
#include <vector>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornScene.h"

class BoxInfo;
class BoxInfoGame;
class BoxNotice;
class Loading;
class ObjFriend;

class FriendScene : public VornScene {
public:
    static constexpr const char* kFindPicture = "image_find.png";
    static constexpr const char* kClearPicture = "image_x.png";

    static FriendScene* scene();
    [[nodiscard]] bool initScene();

    // Shows `page` (from 1).
    void loadFriend(int page);
    void callDialogAddFriend();
    void addFriend();
    void searchFriend();
    void acceptFriend(const std::string& name);
    void rejectFriend(const std::string& name);
    void showInfo(const std::string& name);
    void onBackPressed() override;
    void onEnter() override;
    void onExit() override;

    // --- state and parts, for tests ------------------------------------------
    int getCurrentPage() const { return currentPage_; }
    const std::vector<engine::RefPtr<ObjFriend>>& getRows() const { return rows_; }
    const std::vector<engine::RefPtr<VornButtonSprite>>& getPageButtons() const { return pageButtons_; }
    VornButtonSprite* getAddButton() const { return addButton_; }
    VornButtonSprite* getSearchButton() const { return searchButton_; }
    VornButtonSprite* getBackButton() const { return backButton_; }
    engine::EditBox* getSearchBox() const { return searchBox_; }
    BoxNotice* getNoticeBox() const { return notice_; }
    Loading* getLoading() const { return loading_; }
    BoxInfoGame* getProfileBox() const { return profileBox_; }
    // Says why the list is empty, while it is.
    engine::Label* getEmptyNote() const { return emptyNote_; }

private:
    void buildLayout();
    void drawPage();
    void clearPage();
    void loadFromServer();
    void fitPage();

    int currentPage_ = 1;
    bool entered_ = false;
    std::vector<engine::RefPtr<ObjFriend>> rows_;
    // The page bar first, then the page buttons.
    std::vector<engine::RefPtr<VornButtonSprite>> pageButtons_;
    engine::Sprite* background_ = nullptr;
    VornButtonSprite* addButton_ = nullptr;
    engine::EditBox* searchBox_ = nullptr;
    VornButtonSprite* searchButton_ = nullptr;
    VornButtonSprite* backButton_ = nullptr;
    BoxInfo* infoCard_ = nullptr;
    BoxNotice* notice_ = nullptr;
    Loading* loading_ = nullptr;
    BoxInfoGame* profileBox_ = nullptr;
    engine::Label* emptyNote_ = nullptr;
};
