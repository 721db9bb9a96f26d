/*
 * Shows the player's goods one kind at a time, in pages of tiles drawn from text rows held in
 * shared caches. Choosing a tab either draws the cached rows or starts a load worker, whose
 * outcome leads back to drawing the page. A loaded flag for each kind tells an empty inventory
 * from one that has not arrived yet. Touching a tile opens the details box, which reports uses and
 * sales back so that tiles and cache can follow. The caches are emptied when the scene is built
 * and again when it is destroyed.
 */
#include "lobby/InventoryScene.h"

#include <algorithm>

#include "engine/Layer.h"
#include "lobby/GoodsScreen.h"
#include "lobby/ObjItem.h"
#include "lobby/ObjItemDetails.h"
#include "lobby/OutcomeTap.h"
#include "lobby/Paging.h"
#include "shell/RequestWorkers.h"
#include "shell/WorkerCaches.h"

namespace {

// Indexed by kind, like tabs_, so the order must match the values of the three lobby kinds.
const char* const kTabFrames[3] = {"btninventory_avatar.png", "btninventory_weapon.png", "btninventory_item.png"};

TextRows& cacheOf(int kind) {
    if (kind == lobby::kAvatar) return mCacheInventoryAvatar;
    return kind == lobby::kGun ? mCacheInventoryWeapon : mCacheInventoryItem;
}

bool& loadedFlagOf(int kind) {
    if (kind == lobby::kAvatar) return isLoadedAvatar;
    return kind == lobby::kGun ? isLoadedWeapon : isLoadedItem;
}

// Rows and flags must be reset together: a flag left set over an empty cache would pass for an
// inventory that owns nothing, and no load would start.
void forgetInventory() {
    for (int kind : {lobby::kAvatar, lobby::kGun, lobby::kItem}) {
        cacheOf(kind).clear();
        loadedFlagOf(kind) = false;
    }
}

// Short rows are allowed: a missing field reads as 0. The fields used are 0 for the id, 1 for the
// count, 2 for the tile's tag and 3 for the days.
int valueOf(const lobby::Entry& entry, std::size_t index) {
    return index < entry.size() ? static_cast<int>(lobby::numberOf(entry[index])) : 0;
}

}  // namespace

InventoryScene* InventoryScene::scene() {
    auto* s = engine::createNodeWith(new InventoryScene(),
                                     [](InventoryScene& scene) { return scene.init() && scene.initScene(); });
    if (s) s->registerBackPressed();
    return s;
}

InventoryScene::~InventoryScene() {
    forgetInventory();
}

bool InventoryScene::initScene() {
    forgetInventory();
    addLayer(engine::Layer::create());
    engine::Layer* layer = getLayer();
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_top.png");
    background->setPosition({400, 240});
    layer->addChild(background);
    engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_inventory.png");
    title->setPosition({400, 480 - title->getContentSize().height / 2 - 5});
    layer->addChild(title);

    back_ = lobby::addBackButton(layer, [this] { onBackPressed(); });

    prev_ = VornButtonSprite::createWithSpriteFrameName("btn_prev.png", DARKEN);
    next_ = VornButtonSprite::createWithSpriteFrameName("btn_next.png", DARKEN);
    number_ = VornNumberSprite::createWithSpriteFrameName("so");
    number_->setNumber(1);
    const float barY = next_->getContentSize().height / 2 + 10;
    number_->setPosition({400, barY});
    // The inner edges of the two buttons end up at 380 and 420 whatever their width, which leaves
    // 40 for the page number between them.
    prev_->setPosition({400 - prev_->getContentSize().width / 2 - 20, barY});
    next_->setPosition({400 + next_->getContentSize().width / 2 + 20, barY});
    prev_->setOnTouch([this] { prevPage(); });
    next_->setOnTouch([this] { nextPage(); });
    for (engine::Node* n : {static_cast<engine::Node*>(prev_), static_cast<engine::Node*>(next_),
                            static_cast<engine::Node*>(number_)}) {
        layer->addChild(n);
    }
    // Must follow the placing of the buttons, because the panel stands on the top edge of the next
    // button.
    buildPanel();

    boxes_ = lobby::addGoodsBoxes(layer, false, nullptr);
    Loading* loading = boxes_.loading;
    ObjItemDetails* details = boxes_.details;
    details->setUseAction([this] { useItem(); });
    details->setSaleAction([this](int id, int type) { sold(id, type); });

    watchOutcomes(details->outcomeSource(), details->outcomeHandlers(), loading, boxes_.notice);
    // A failed load leaves the page empty; choosing the tab again retries.
    watchOutcomes(lobby::tapped(shell::outcomeSourceOf(shell::mErrorCode_InventoryScene),
                                [this](const std::string&) { loadingKind_ = -1; }),
                  {{"success_loadinventory", [this] { loaded(); }}, {"no_connection", nullptr}}, loading, boxes_.notice);

    // Comes last because it uses the overlay, the marker and the tabs, and because the outcome
    // must be watched before the worker starts. kind_ is still -1, so the call is not taken for a
    // repeated tab.
    showInventory(lobby::kGun);
    return true;
}

void InventoryScene::buildPanel() {
    panel_ = engine::Sprite::createWithSpriteFrameName("border_inventory.png");
    const engine::Size p = panel_->getContentSize();
    const float nextTop = next_->getPositionY() + next_->getContentSize().height / 2;
    panel_->setPosition({400, nextTop + p.height / 2});
    getLayer()->addChild(panel_);
    for (int i = 0; i < kPerPage; ++i) {
        engine::Sprite* slot = engine::Sprite::createWithSpriteFrameName("border_inventory_item.png");
        const engine::Size s = slot->getContentSize();
        // Two rows of six, the upper one first. Slot 7 is in column 1 of the lower row; with slots
        // 100 wide its centre is at 50 + 10 + 110 = 170.
        const int column = i % 6;
        const float x = s.width / 2 + 10 + (s.width + 10) * static_cast<float>(column);
        slot->setPosition({x, i < 6 ? p.height - s.height / 2 - 10 : s.height / 2 + 10});
        panel_->addChild(slot);
        slots_[static_cast<std::size_t>(i)] = slot;
    }
    marker_ = engine::Sprite::createWithSpriteFrameName("border_inventory_tab.png");
    panel_->addChild(marker_);
    for (int kind : {lobby::kAvatar, lobby::kGun, lobby::kItem}) {
        VornButtonSprite* tab = VornButtonSprite::createWithSpriteFrameName(kTabFrames[kind], DARKEN);
        const float w = tab->getContentSize().width;
        const float x = kind == lobby::kAvatar ? w / 2 : (kind == lobby::kGun ? p.width / 2 : p.width - w / 2);
        tab->setPosition({x, p.height});
        tab->setOnTouch([this, kind] { showInventory(kind); });
        panel_->addChild(tab, 1);
        tabs_[static_cast<std::size_t>(kind)] = tab;
    }
}

void InventoryScene::showInventory(int kind) {
    // A second touch on the current tab does nothing and keeps the page.
    if (kind == kind_) return;
    boxes_.loading->show();
    marker_->setPosition(tabs_[static_cast<std::size_t>(kind)]->getPosition());
    kind_ = kind;
    page_ = 1;
    if (loadedFlagOf(kind)) {
        loadPage(1);
        boxes_.loading->hide();
        return;
    }
    // Until the kind's answer arrives the page shows nothing of another kind.
    loadPage(1);
    // The player may have left this tab and come back while its load still runs; that load is
    // awaited, not started again, and the overlay stays up.
    if (loadingKind_ == kind) return;
    loadingKind_ = kind;
    shell::WorkerArgs args;
    args.itemType = static_cast<std::uint32_t>(kind);
    shell::startWorker(shell::WorkerId::LoadInventory, std::move(args));
}

void InventoryScene::loaded() {
    // The kind on show decides, not the one that was requested: without its flag the page stays
    // empty.
    if (loadedFlagOf(kind_)) loadPage(1);
}

void InventoryScene::loadPage(int page) {
    static const TextRows kNothing;
    // Rows count only once their flag is set; until then an empty list stands in, which clears the
    // tiles and the page bar.
    const TextRows& entries = loadedFlagOf(kind_) ? cacheOf(kind_) : kNothing;
    const int pages = lobby::pageCount(entries.size(), kPerPage);
    if (entries.empty()) {
        for (ObjItem* tile : tiles_) tile->removeFromParent();
        tiles_.clear();
        lobby::showPageBar(prev_, number_, next_, 1, 0);
        return;
    }
    // A page out of range changes nothing, so nextPage and prevPage can ask for a neighbour
    // without checking.
    if (!lobby::acceptsPage(page, pages)) return;
    page_ = page;
    number_->setNumber(page);
    number_->setPosition({400, next_->getPositionY()});
    for (ObjItem* tile : tiles_) tile->removeFromParent();
    tiles_.clear();

    // Pages count from 1. With 15 rows, page 2 starts at row 12 and shows three tiles, in slots 0
    // to 2.
    const std::size_t first = static_cast<std::size_t>(kPerPage) * static_cast<std::size_t>(page - 1);
    for (std::size_t i = first; i < entries.size() && i < first + kPerPage; ++i) {
        const lobby::Entry& entry = entries[i];
        const int id = valueOf(entry, 0), count = valueOf(entry, 1), days = valueOf(entry, 3);
        const int kind = kind_;
        ObjItem* tile = ObjItem::create(id, 0, kind, false);
        tile->setTag(valueOf(entry, 2));
        tile->setOnTouch([this, id, days, kind, tile, count] { showItemDetails(id, days, kind, tile, count); });
        tile->setPosition(slots_[i - first]->getPosition());
        panel_->addChild(tile, 1);
        tiles_.push_back(tile);
    }
    lobby::showPageBar(prev_, number_, next_, page, pages);
}

void InventoryScene::nextPage() {
    loadPage(page_ + 1);
}

void InventoryScene::prevPage() {
    loadPage(page_ - 1);
}

void InventoryScene::showItemDetails(int id, int days, int kind, ObjItem* tile, int count) {
    boxes_.details->show(id, days, kind, tile, count);
}

void InventoryScene::useItem() {
    // Runs as the details box's use action and resets the tag of each tile on the page, which
    // loadPage had set from the row.
    for (ObjItem* tile : tiles_) tile->setTag(0);
}

void InventoryScene::sold(int id, int type) {
    TextRows& entries = cacheOf(type);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (valueOf(*it, 0) != id) continue;
        // One piece is sold at a time: a count of 3 is rewritten as 2, while a count of 1 removes
        // the row. A remainder above zero means the count field exists, so writing to it stays in
        // range.
        const int left = valueOf(*it, 1) - 1;
        if (left <= 0) {
            entries.erase(it);
        } else {
            (*it)[1] = std::to_string(left);
        }
        // Erasing invalidates the iterator, so the loop must end here; only the first row with
        // this id is changed.
        break;
    }
    // The cache is corrected even when another tab is open; only the redraw is skipped.
    if (type != kind_) return;
    const int pages = lobby::pageCount(entries.size(), kPerPage);
    // Selling the only tile on the last page steps back: 13 rows on page 2 become 12, so page 1 is
    // drawn. With nothing left, page 1 is still requested so that the tiles are cleared.
    loadPage(page_ > pages ? std::max(pages, 1) : page_);
}

void InventoryScene::onBackPressed() {
    lobby::leaveToMainMenu(boxes_);
}
