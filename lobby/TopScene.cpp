/*
 * Shows three leaderboards in one table whose rows come from the shared mCacheTop. Choosing a tab
 * runs loadTop, which either copies that board's kept list into mCacheTop and reloads at once, or
 * starts a worker and leaves the reload to the outcome poll set up in watchBoards. A click on a
 * row requests that player's details, and the same poll opens the card from mPlayerInfoTop. The
 * layout must be built before the poll is set up and the first tab clicked, since both use its
 * nodes.
 */
#include "lobby/TopScene.h"

#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/VornButtonSprite.h"
#include "lobby/ScreenParts.h"
#include "overlays/BoxInfoGame.h"
#include "overlays/ObjFriend.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"

namespace {
constexpr const char* kBoardFrames[3] = {"border_top_balance.png", "border_top_level.png", "border_top_fish.png"};
constexpr const char* kTabFrames[3] = {"top_balance.png", "top_level.png", "top_fish.png"};
// Indexed by board, not by place: from left to right the tabs are fish (273), balance (484) and
// level (695).
constexpr float kTabX[3] = {484.f, 695.f, 273.f};
constexpr float kTabY = 430.f;
constexpr int kTabZ = 10;
}  // namespace

TopScene* TopScene::scene() {
    TopScene* top = engine::createNode<TopScene>();
    if (top != nullptr) top->registerBackPressed();
    return top;
}

bool TopScene::init() {
    if (!VornScene::init()) return false;
    mPlayerInfoTop.reset();
    buildLayout();
    watchBoards();
    // shown_ is still -1 here, so this first click passes loadTop's check for the board already
    // shown.
    tabs[kBalance]->performClick();
    return true;
}

void TopScene::onExit() {
    // The next visit fetches every leaderboard afresh.
    mCacheTop.clear();
    for (auto& cache : mCacheTopByType) cache.clear();
    VornScene::onExit();
}

void TopScene::buildLayout() {
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_top.png");
    background->setPosition({kit::kScreenWidth / 2.f, kit::kScreenHeight / 2.f});
    addChild(background);

    // Only a starting picture: the first click in init swaps in the balance frame, while the table
    // below keeps the size measured from this one.
    listFrame = VornSprite::createWithSpriteFrameName(kBoardFrames[kLevel]);
    listFrame->setPosition({kit::kScreenWidth / 2.f, 260.f});
    background->addChild(listFrame);

    for (int board = 0; board < 3; ++board) {
        VornButtonSprite* tab = VornButtonSprite::createWithSpriteFrameName(kTabFrames[board], DARKEN);
        tab->setPosition({kTabX[board], kTabY});
        tab->setOnTouch([this, board] { loadTop(board); });
        background->addChild(tab, kTabZ);
        tabs[board] = tab;
    }
    backButton = lobby::addBackButton(background, [this] { onBackPressed(); });

    const engine::Size frame = listFrame->getContentSize();
    tableView = engine::TableView::create(this, {frame.width, frame.height - 100.f});
    tableView->setDirection(engine::ScrollDirection::Vertical);
    tableView->setDelegate(this);
    tableView->setPosition({listFrame->getPositionX() - frame.width / 2.f, 60.f});
    background->addChild(tableView);

    noticeBox = lobby::addNotice(this, 1);
    loading = lobby::addLoading(this, 2);
    profileBox = BoxInfoGame::createBoxInfo();
    profileBox->setType(2);
    profileBox->closeBox();
    addChild(profileBox, 10);
}

void TopScene::watchBoards() {
    OutcomeHandlers handlers = {
        {"success_loadtop", [this] { tableView->reloadData(); }},
        {"text_getinfo_success", [this] { profileBox->showBox(mPlayerInfoTop.get(), nullptr); }},
        {"no_connection", [this] { BoxNoticeManager::showNoticeThenLogin(noticeBox, "no_connection"); }},
    };
    watchOutcomes(shell::outcomeSourceOf(shell::mErrorCode_TopScene), std::move(handlers), loading, noticeBox);
}

void TopScene::loadTop(int board) {
    if (board == shown_) return;
    shown_ = board;
    listFrame->setTexture(kBoardFrames[board]);
    loading->show();
    const std::vector<TopInfo_s>& cache = mCacheTopByType[static_cast<std::size_t>(board)];
    // An empty list counts as not fetched, so a board without entries is requested again each time
    // the player returns to its tab.
    if (cache.empty()) {
        shell::WorkerArgs args;
        args.itemType = static_cast<std::uint32_t>(board);
        shell::startWorker(shell::WorkerId::LoadTop, std::move(args));
        return;
    }
    // The table's callbacks read mCacheTop, so it must hold the new board before reloadData asks
    // for rows.
    mCacheTop = cache;
    tableView->reloadData();
    loading->hide();
}

void TopScene::showInfoDetail(const std::string& name) {
    lobby::fetchPlayerCard(profileBox, mPlayerInfoTop, shell::WorkerId::GetInfoTop, name);
}

void TopScene::onBackPressed() {
    // While the loading overlay is up, going back does nothing.
    if (loading->isVisible()) return;
    lobby::openMainMenu();
}

std::size_t TopScene::numberOfCellsInTableView(engine::TableView& /*table*/) {
    return mCacheTop.size();
}

engine::Size TopScene::tableCellSizeForIndex(engine::TableView& /*table*/, std::size_t /*idx*/) {
    return kCellSize;
}

engine::TableViewCell* TopScene::tableCellAtIndex(engine::TableView& table, std::size_t idx) {
    engine::TableViewCell* cell = table.dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A reused cell still holds its earlier row, which would otherwise stay beneath the new one.
    cell->removeAllChildren();
    // An index past the end gets an empty cell instead of a read outside the vector.
    if (idx >= mCacheTop.size()) return cell;
    // The view fills from the top, so the first entry sits in the first cell.
    const TopInfo_s& entry = mCacheTop[idx];
    // Copied because the click handler outlives this call, while entry refers into mCacheTop,
    // which another tab replaces.
    const std::string name = entry.name;
    // The row's own details action does nothing here; its click opens the card.
    ObjFriend* row = ObjFriend::create(static_cast<int>(entry.avatarId), name, entry.balance,
                                       static_cast<int>(entry.level), entry.status != 0, [] {});
    row->setButtonType(DARKEN_SCROLLABLE);
    row->setOnTouch([this, name] { showInfoDetail(name); });
    if (shown_ == kFish) row->setTypeTop(ObjFriend::kTypeFish);
    row->setPosition({listFrame->getContentSize().width / 2.f, kCellSize.height / 2.f});
    cell->addChild(row);
    return cell;
}
