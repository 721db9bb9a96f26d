#include "overlays/BoxInvite.h"

#include <algorithm>

#include "kit/BackKeyCloser.h"
#include "kit/Loading.h"
#include "overlays/ObjFriend.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"
#include "shell/RoomStruct.h"
#include "shell/WireHelpers.h"
#include "shell/WorkerCaches.h"

namespace {

constexpr const char* kPoll = "invite-poll";

// The chosen picture ends in 2 and the other in 1: "tab-friend" gives "tab-friend2.png" when
// chosen and "tab-friend1.png" when not.
std::string tabPicture(const char* kind, bool chosen) {
    return std::string(kind) + (chosen ? "2" : "1") + ".png";
}

}  // namespace

BoxInvite* BoxInvite::createBox() {
    return engine::createNodeWith(new BoxInvite(), &BoxInvite::initBox);
}

bool BoxInvite::initBox() {
    if (!initWithColor({0, 0, 0, 155}, 800, 480)) return false;
    outcomes_ = shell::outcomeSourceOf(shell::mErrorCode_LoadInvite);
    box_ = VornSprite::createWithSpriteFrameName("box-invite.png");
    box_->setPosition({400, 240});
    box_->registerTouch(true);
    addChild(box_);
    const engine::Size s = box_->getContentSize();

    friendsTab_ = VornButtonSprite::createWithSpriteFrameName(tabPicture("tab-friend", false), DARKEN);
    friendsTab_->setPosition({s.width / 2 - 100, 337});
    friendsTab_->setOnTouch([this] { chooseTab(kFriendsTab); });
    box_->addChild(friendsTab_, 1, kFriendsTab);
    playersTab_ = VornButtonSprite::createWithSpriteFrameName(tabPicture("tab-player", false), DARKEN);
    playersTab_->setPosition({s.width / 2 + 100, 337});
    playersTab_->setOnTouch([this] { chooseTab(kPlayersTab); });
    box_->addChild(playersTab_, 1, kPlayersTab);

    tableView_ = engine::TableView::create(this, {kCellWidth, 251});
    tableView_->setDelegate(this);
    tableView_->setDirection(engine::ScrollDirection::Vertical);
    tableView_->setPosition({38, 48});
    box_->addChild(tableView_);

    loading_ = Loading::create();
    loading_->setSize({kCellWidth, 251});
    loading_->setPosition({383, 173});
    box_->addChild(loading_, 5);

    close_ = VornButtonSprite::createWithSpriteFrameName("button-close-box-cr.png", DARKEN);
    close_->setPosition({s.width - 20, s.height - 40});
    close_->setOnTouch([this] { closeBox(); });
    kit::closeOnBackKey(this, [this] { closeBox(); });
    box_->addChild(close_, 2);
    setVisible(false);
    return true;
}

void BoxInvite::showBox() {
    setVisible(true);
    box_->setVisible(true);
    tableView_->setVisible(true);
    // The check keeps a single poll running when showBox is called on a box that is already open.
    if (!isScheduled(kPoll)) schedule(kPoll, [this](float dt) { updateLoad(dt); });
    chooseTab(kPlayersTab);
}

void BoxInvite::closeBox() {
    setVisible(false);
    box_->setVisible(false);
    tableView_->setVisible(false);
    unschedule(kPoll);
    // A list still on its way lands nowhere.
    if (outcomes_.abandon) outcomes_.abandon();
    // An outcome stored before the close would otherwise be taken by the first poll after
    // reopening, as if it answered the new request.
    shell::mErrorCode_LoadInvite.clear();
    listLoading_ = false;
    loading_->hide();
    mCacheInvite.clear();
    invitedNames_.clear();
    // The cache is empty by now, so this reload removes the old rows from the view.
    tableView_->reloadData();
    // With no current tab, the next showBox gets past the same-tab check in chooseTab and loads
    // the list again.
    currentTab_ = kNoTab;
}

void BoxInvite::showTabs() {
    friendsTab_->setSpriteFrameByName(tabPicture("tab-friend", currentTab_ == kFriendsTab));
    playersTab_->setSpriteFrameByName(tabPicture("tab-player", currentTab_ == kPlayersTab));
}

// Ignores a tap while a list is loading, and a tap on the tab already chosen. The tab becomes
// current before its answer arrives, so the pictures change at once while the list stays empty
// under the loading sign.
void BoxInvite::chooseTab(int tab) {
    if (listLoading_ || tab == currentTab_) return;
    const std::shared_ptr<const roomStruct> table = tableInfo_.lock();
    currentTab_ = tab;
    showTabs();
    loading_->show();
    mCacheInvite.clear();
    tableView_->reloadData();
    shell::WorkerArgs args;
    args.playerType = tab == kFriendsTab ? 1 : 0;
    if (table) {
        // Only the low eight bits of the level are sent: 300 would go out as 44. Without a table,
        // level and game id keep the defaults of WorkerArgs.
        args.gameLevel = shell::decimalOf(table->level) & 0xFF;
        args.gameId = static_cast<std::uint32_t>(table->gameId);
    }
    // Stays set until updateLoad takes an outcome or closeBox gives up on the request.
    listLoading_ = true;
    // Each tab has a kind of its own, so a tab's answer never drops the other's.
    shell::startWorker(tab == kFriendsTab ? shell::WorkerId::LoadInvite : shell::WorkerId::LoadInvite1, args);
}

// Names are compared in lower case, so "Anna" in the list matches "anna" at the table. If the
// table's record is gone, the list is left as it is.
void BoxInvite::dropSeatedPlayers() {
    const std::shared_ptr<const roomStruct> table = tableInfo_.lock();
    if (!table) return;
    mCacheInvite.erase(std::remove_if(mCacheInvite.begin(), mCacheInvite.end(),
                                      [&](const TopInfo_s& entry) {
                                          const std::string name = shell::lowerAscii(entry.name);
                                          return std::any_of(table->players.begin(), table->players.end(),
                                                             [&](const ClientPlayerInfoEX_s& p) {
                                                                 return shell::lowerAscii(p.name) == name;
                                                             });
                                      }),
                       mCacheInvite.end());
}

void BoxInvite::updateLoad(float) {
    // An empty string means that no outcome has arrived yet, so the request stays under way and
    // the next frame asks again.
    const std::string code = outcomes_.take ? outcomes_.take() : std::string();
    if (code.empty()) return;
    listLoading_ = false;
    loading_->hide();
    // A failure ("timeout", "no_connection", an error number) leaves the
    // list empty; another tab may be tried.
    if (code != "success_loadtop") return;
    // Has to come before the reload, because the table view takes its row count and its cells from
    // mCacheInvite.
    dropSeatedPlayers();
    tableView_->reloadData();
}

void BoxInvite::invitePlayer(ObjFriend* row) {
    if (row == nullptr) return;
    const std::string name = row->getName();
    // insert reports true only for a name not yet in the set, so a repeated call for the same
    // player starts no second worker but still hides the button.
    if (invitedNames_.insert(name).second) {
        shell::WorkerArgs args;
        args.player = name;
        const std::shared_ptr<const roomStruct> table = tableInfo_.lock();
        if (table) args.gameId = static_cast<std::uint32_t>(table->gameId);
        shell::startWorker(shell::WorkerId::InvitePlayer, args);
    }
    row->visibleButtonInvite(false);
}

void BoxInvite::refresh() {
    invitedNames_.clear();
}

// The cast relies on tableCellAtIndex giving kRowTag to ObjFriend rows only. A cell left empty
// there also yields null.
ObjFriend* BoxInvite::rowAt(std::size_t index) const {
    engine::TableViewCell* cell = tableView_->cellAtIndex(index);
    return cell ? static_cast<ObjFriend*>(cell->getChildByTag(kRowTag)) : nullptr;
}

std::size_t BoxInvite::numberOfCellsInTableView(engine::TableView&) {
    return mCacheInvite.size();
}

engine::Size BoxInvite::tableCellSizeForIndex(engine::TableView&, std::size_t) {
    return {kCellWidth, kCellHeight};
}

engine::TableViewCell* BoxInvite::tableCellAtIndex(engine::TableView& table, std::size_t idx) {
    engine::TableViewCell* cell = table.dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A reused cell still holds the row of the entry it showed before.
    cell->removeAllChildren(true);
    // An index past the end gets an empty cell instead of a read beyond the cache.
    if (idx >= mCacheInvite.size()) return cell;
    // This table fills from the top: cell i shows entry i, so the list reads
    // from its first entry at the top.
    const TopInfo_s& entry = mCacheInvite[idx];
    ObjFriend* row = ObjFriend::create(static_cast<int>(entry.avatarId), entry.name, entry.balance, entry.level,
                                       entry.status != 0, [] {});
    row->setTypeTop(ObjFriend::kTypeInvite);
    row->setButtonType(DARKEN_SCROLLABLE);
    row->setPosition({350, kCellHeight / 2});
    row->setOnInvite([this, row] { invitePlayer(row); });
    // A row scrolled back into view keeps its invitation sent.
    if (invitedNames_.count(entry.name) != 0) row->visibleButtonInvite(false);
    cell->addChild(row, 0, kRowTag);
    return cell;
}
