/*
 * Shows the cached friend list as pages of four rows and keeps screen and cache in step. Workers
 * do the requests; their outcomes come back as texts in mErrorCode_FriendScene, which initScene
 * ties to actions: a loaded list draws page 1, a loaded profile fills the card. Searching,
 * accepting and rejecting edit mCacheFriend itself and then redraw from it through loadFriend, so
 * the pager counts whatever the cache holds at that moment. The slot and the cache live outside
 * the scene, which is why onExit empties both.
 */
#include "lobby/FriendScene.h"

#include "engine/NineSliceSprite.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "engine/TextFit.h"
#include "kit/Texts.h"
#include "lobby/FriendList.h"
#include "lobby/TextFill.h"
#include "overlays/BoxInfo.h"
#include "overlays/BoxInfoGame.h"
#include "overlays/ObjFriend.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerCaches.h"
#include "kit/TextEntry.h"

namespace {

constexpr float kSearchWidth = 491.f;
constexpr float kSearchHeight = 60.f;
constexpr int kPageFontSize = 15;
constexpr int kEmptyNoteFontSize = 20;
constexpr float kEmptyNoteY = 280.f;
constexpr float kEmptyNoteWidth = 680.f;
constexpr std::uint32_t kAccept = 297;
constexpr std::uint32_t kReject = 298;

// Narrows to int for the avatar, level and online texts; the balance goes to its row straight from
// decimalOf, without this cast.
int numberOf(const std::string& text) {
    return static_cast<int>(shell::decimalOf(text));
}

// Starts the worker and returns; the callers then edit the cached list at once, without waiting
// for the server.
void answerRequest(const std::string& name, std::uint32_t answer) {
    shell::WorkerArgs args;
    args.player = name;
    args.answer = answer;
    shell::startWorker(shell::WorkerId::AnswerFriend, args);
}

}  // namespace

FriendScene* FriendScene::scene() {
    auto* s = engine::createNodeWith(new FriendScene(), &FriendScene::initScene);
    if (s) s->registerBackPressed();
    return s;
}

bool FriendScene::initScene() {
    if (!VornScene::init()) return false;
    // An outcome left over from an earlier visit would otherwise set off one of the actions below
    // on this new screen.
    shell::mErrorCode_FriendScene.clear();
    buildLayout();
    currentPage_ = 1;
    // loading_ and notice_ are handed over here and are null until buildLayout has run, so the
    // layout comes first.
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_FriendScene),
                  {{"success_loadfriend", [this] { loadFriend(1); }},
                   {"text_getinfo_success", [this] { profileBox_->showBox(mPlayerInfoFriend.get(), nullptr); }},
                   {"no_connection",
                    [this] { BoxNoticeManager::showNoticeThenLogin(notice_, "no_connection"); }}},
                  loading_, notice_);
    return true;
}

void FriendScene::onEnter() {
    VornScene::onEnter();
    // The list is asked for once the screen runs, after the one it replaces
    // has abandoned its slots.
    if (entered_) return;
    entered_ = true;
    loadFromServer();
}

void FriendScene::buildLayout() {
    engine::Layer* layer = engine::Layer::create();
    addLayer(layer);
    background_ = engine::Sprite::createWithSpriteFrameName("background_friend.png");
    background_->setPosition({400, 240});
    layer->addChild(background_);

    addButton_ = VornButtonSprite::createWithSpriteFrameName("btn_add.png", DARKEN);
    const engine::Size add = addButton_->getContentSize();
    addButton_->setPosition({800 - add.width / 2 - 10, 480 - add.height / 2 - 20});
    addButton_->setOnTouch([this] { callDialogAddFriend(); });
    layer->addChild(addButton_);

    // The top row is laid out leftwards from the add button. With that button's left edge at 720,
    // the box centre is 720 - 245.5 + 2 = 476.5 and its right edge 722, a 2-unit overlap.
    const float boxX = addButton_->getPositionX1() - kSearchWidth / 2 + 2;
    const float y = addButton_->getPositionY();
    searchBox_ = kit::createTextEntry({kSearchWidth, kSearchHeight}, "edittext_long.png", kit::tr("find_friend"), 12);
    searchBox_->setAnchorPoint({0.5f, 0.5f});
    searchBox_->setPosition({boxX, y});
    layer->addChild(searchBox_, 10);

    searchButton_ = VornButtonSprite::createWithSpriteFrameName(kFindPicture, DARKEN);
    searchButton_->setPosition({boxX + kSearchWidth / 2 - searchButton_->getContentSize().width / 2 - 10, y});
    searchButton_->setOnTouch([this] { searchFriend(); });
    layer->addChild(searchButton_, 10);

    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_friend.png");
    title->setPosition({boxX - 245 - 2 - title->getContentSize().width / 2, y});
    layer->addChild(title);

    backButton_ = VornButtonSprite::createWithSpriteFrameName("btnback.png", DARKEN);
    backButton_->setPosition({backButton_->getContentSize().width / 2 + 10, y});
    backButton_->setOnTouch([this] { onBackPressed(); });
    layer->addChild(backButton_, 10);

    infoCard_ = BoxInfo::create(false);
    infoCard_->setPosition({400, 240});
    infoCard_->setVisible(false);
    layer->addChild(infoCard_, 10);
    notice_ = BoxNotice::create();
    notice_->setPosition({400, 240});
    layer->addChild(notice_, 20);
    loading_ = Loading::create();
    loading_->setPosition({400, 240});
    layer->addChild(loading_, 30);
    profileBox_ = BoxInfoGame::createBoxInfo();
    profileBox_->setType(2);
    profileBox_->closeBox();
    // The profile box is a child of the scene, not of the layer, so its 25 is not ranked against
    // the notice's 20 or the loading sign's 30.
    addChild(profileBox_, 25);

    emptyNote_ = engine::Label::createWithTrueType("", kit::kFieldFont, kEmptyNoteFontSize);
    emptyNote_->setPosition({background_->getContentSize().width / 2, kEmptyNoteY});
    emptyNote_->setVisible(false);
    background_->addChild(emptyNote_);
}

void FriendScene::loadFromServer() {
    loading_->show();
    shell::startWorker(shell::WorkerId::LoadFriend, {});
}

void FriendScene::loadFriend(int page) {
    currentPage_ = page;
    drawPage();
}

void FriendScene::clearPage() {
    // The background holds these nodes as well, so emptying the vectors alone would leave the old
    // rows and buttons on screen.
    for (const auto& row : rows_) row->removeFromParent();
    rows_.clear();
    for (const auto& button : pageButtons_) button->removeFromParent();
    pageButtons_.clear();
}

void FriendScene::drawPage() {
    const int pages = lobby::pageCount(mCacheFriend.size());
    // An empty list (a search that found nobody) shows no rows rather than
    // the rows of the list before.
    emptyNote_->setVisible(pages == 0);
    if (pages == 0) {
        clearPage();
        // A search that found nobody, or nobody on the list at all.
        emptyNote_->setString(kit::tr(searchBox_->getText().empty() ? "friends_none" : "friends_none_found"));
        engine::fitWidth(emptyNote_, kEmptyNoteWidth);
        return;
    }
    // An out-of-range page leaves the drawn rows alone. The empty list has to be handled before
    // this: with 0 pages, page 1 would return here and the old rows would stay.
    if (currentPage_ > pages || currentPage_ < 1) return;
    clearPage();
    // Page 3 starts at index (3 - 1) * 4 = 8; with 10 entries the loop draws 8 and 9 and stops at
    // the end of the cache.
    const std::size_t first = static_cast<std::size_t>(currentPage_ - 1) * lobby::kFriendsPerPage;
    for (std::size_t i = first; i < first + lobby::kFriendsPerPage && i < mCacheFriend.size(); ++i) {
        // Every cached entry holds six texts: the worker skips shorter ones.
        const std::vector<std::string>& e = mCacheFriend[i];
        // A copy, because the row's callbacks keep the name while accepting, rejecting or
        // searching rearranges the cache under them.
        const std::string name = e[lobby::kNameField];
        ObjFriend* row = nullptr;
        // Status "0" is a request still waiting for an answer and gets the row with accept and
        // reject; any other status gets the friend row with balance, level and online state.
        if (e[lobby::kStatusField] == "0") {
            row = ObjFriend::create(
                numberOf(e[0]), name, [this, name] { acceptFriend(name); }, [this, name] { rejectFriend(name); },
                [this, name] { showInfo(name); });
        } else {
            row = ObjFriend::create(numberOf(e[0]), name, shell::decimalOf(e[2]), numberOf(e[3]), numberOf(e[4]) != 0,
                                    [this, name] { showInfo(name); });
            row->setButtonType(DARKEN_SCROLLABLE);
        }
        const float h = row->getContentSize().height;
        // Rows stack downwards with a gap of 5: for a row 60 high the centres are at 350, 285, 220
        // and 155.
        row->setPosition({background_->getContentSize().width / 2, 350 - (h + 5) * static_cast<float>(i - first)});
        background_->addChild(row);
        rows_.emplace_back(row);
    }

    VornButtonSprite* bar = VornButtonSprite::createWithSpriteFrameName("page_text.png");
    bar->setText(lobby::fillText(kit::tr("text_page"), {std::to_string(currentPage_), std::to_string(pages)}),
                 "fonts/arial.ttf", kPageFontSize);
    bar->unregisterTouch();
    // Puts the bar's left edge where a strip 716 wide, centred on the background, would begin; on
    // a width of 760 that is 22. The page buttons follow from there, 10 apart.
    bar->setPosition({(background_->getContentSize().width - 716) / 2 + bar->getContentSize().width / 2, 60});
    background_->addChild(bar);
    pageButtons_.emplace_back(bar);
    float right = bar->getPositionX2();
    for (const lobby::PageButton& b : lobby::pageButtons(currentPage_, pages)) {
        VornButtonSprite* button =
            VornButtonSprite::createWithSpriteFrameName(b.chosen ? "page_choosing.png" : "page_number.png", DARKEN);
        button->setText(b.label, "fonts/arial.ttf", kPageFontSize);
        button->setPosition({right + 10 + button->getContentSize().width / 2, 60});
        right = button->getPositionX2();
        if (b.enabled) {
            // Copied out because b refers into a list that ends with this loop, while the callback
            // runs on a later touch.
            const int page = b.page;
            button->setOnTouch([this, page] { loadFriend(page); });
        } else {
            button->unregisterTouch();
        }
        background_->addChild(button);
        pageButtons_.emplace_back(button);
    }
}

// Redraws after an answered request, stepping back when the current page has vanished: 9 entries
// with page 3 open become 8 after a reject, which fill 2 pages, so page 2 is shown. Page 1 is
// never left, so an emptied list reaches drawPage's empty note.
void FriendScene::fitPage() {
    const int pages = lobby::pageCount(mCacheFriend.size());
    if (pages < currentPage_ && currentPage_ > 1) --currentPage_;
    loadFriend(currentPage_);
}

void FriendScene::searchFriend() {
    // The button's picture is the only record of whether a filter is active, so changing the
    // picture changes what the next touch does.
    if (searchButton_->getFileName() == kClearPicture) {
        currentPage_ = 1;
        loadFromServer();
        searchButton_->setTexture(std::string(kFindPicture));
        searchBox_->setText("");
        return;
    }
    const std::string text = searchBox_->getText();
    if (!lobby::validSearchText(text)) {
        BoxNoticeManager::getBoxNotice(notice_, kit::tr("notice"), kit::tr("username_invalid"));
        notice_->setVisible(true);
        return;
    }
    // Filtering removes entries from the cache itself. The full list can only come back through
    // the reload above, and a filter is cleared before another search can start.
    lobby::keepNamesStartingWith(mCacheFriend, text);
    loadFriend(1);
    searchButton_->setTexture(std::string(kClearPicture));
}

void FriendScene::callDialogAddFriend() {
    BoxNoticeManager::getBoxInput(notice_, kit::tr("addfriend_title"), kit::tr("addfriend_content"),
                                  kit::tr("addfriend_holder"), "", kit::tr("send"), [this] { addFriend(); });
    notice_->setVisible(true);
}

void FriendScene::addFriend() {
    shell::WorkerArgs args;
    args.player = notice_->inputBox->getText();
    shell::startWorker(shell::WorkerId::AddFriend, args);
    notice_->setVisible(false);
}

void FriendScene::acceptFriend(const std::string& name) {
    answerRequest(name, kAccept);
    lobby::acceptRequest(mCacheFriend, name);
    // Accepting keeps the number of entries but moves this one, so its row may now belong to a
    // page other than the one redrawn.
    fitPage();
}

void FriendScene::rejectFriend(const std::string& name) {
    answerRequest(name, kReject);
    lobby::rejectRequest(mCacheFriend, name);
    fitPage();
}

void FriendScene::showInfo(const std::string& name) {
    // Opens the card at once without data; the text_getinfo_success outcome opens it again with
    // the record. That record is created and named before the worker starts.
    profileBox_->showBox(nullptr, nullptr);
    mPlayerInfoFriend = std::make_unique<ClientPlayerInfoEX_s>();
    mPlayerInfoFriend->name = name;
    shell::WorkerArgs args;
    args.player = name;
    shell::startWorker(shell::WorkerId::GetInfoFriend, args);
}

void FriendScene::onBackPressed() {
    // Open cards and notices take the back key first (the kit's closers).
    if (loading_->isVisible()) return;
    kit::SceneRegistry::replaceScene(kit::scenes::kMainMenu, 0.5f);
}

void FriendScene::onExit() {
    // Empties the shared slot and cache so that neither an old outcome nor an old or filtered list
    // is carried into the next visit.
    shell::mErrorCode_FriendScene.clear();
    clearPage();
    mCacheFriend.clear();
    VornScene::onExit();
}
