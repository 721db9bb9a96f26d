// The lobby against the reference server running in this process on free
// ports: a guest login, every screen and its way back, goods bought, worn and
// sold in the server's store, and a table join from the room list, handed to
// a stand-in table scene that keeps the record it gets.
#include <gtest/gtest.h>

#include <ctime>

#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSupport.h"
#include "lobby/BonusScene.h"
#include "lobby/ChooseRoomLayer.h"
#include "lobby/ChooseRoomScene.h"
#include "lobby/FriendScene.h"
#include "lobby/GoodsCatalogue.h"
#include "lobby/HomeScene.h"
#include "lobby/InventoryScene.h"
#include "lobby/LobbyScenes.h"
#include "lobby/LuckyBonusScene.h"
#include "lobby/MainScene.h"
#include "lobby/ObjItem.h"
#include "lobby/ObjItemDetails.h"
#include "lobby/ShopScene.h"
#include "lobby/TopScene.h"
#include "engine/TableView.h"
#include "net/TcpClient.h"
#include "shell/JoinPoll.h"
#include "shell/RoomStruct.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/server/ServerFixture.h"

namespace lobbytest {
namespace {

// The server tests' fixture, used as a part: its server and its protocol client.
class ReferenceServer : public servertest::ServerFixture {
public:
    // The test framework declares this pure virtual, so an empty body is needed before the fixture
    // can be created as a plain member. The using lines below open its protected helpers to the
    // lobby tests.
    void TestBody() override {}
    using ServerFixture::accountOf;
    using ServerFixture::app;
    using ServerFixture::gamePort;
    using ServerFixture::newPlayer;
    using ServerFixture::onLoop;
    using ServerFixture::registrationPort;
    using ServerFixture::startServer;
    using ServerFixture::stopServer;
    using ServerFixture::store;
};

class OnlineLobbyTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        backend.startServer();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // table server being there.
        ASSERT_NE(backend.app().tables(), nullptr);
        // Starts from the current endpoints, so fields not set below keep their values. The ports
        // are known only once the server has started.
        shell::ServerEndpoints at = shell::serverEndpoints();
        at.gamePort = backend.gamePort();
        at.registerPort = backend.registrationPort();
        at.clientKey = servertest::kClientKey;
        shell::setServerEndpoints(at);
        // Every lobby screen is the real one here; only the table is a stand-in.
        lobby::registerLobbyScenes();
        kit::SceneRegistry::add(kit::scenes::kTable, [this](const std::any& argument) -> VornScene* {
            // The pointer form of any_cast gives null for an argument of another type instead of
            // throwing; the table then stays unset, which the tests check.
            if (const auto* record = std::any_cast<shell::TableRecord>(&argument)) table = *record;
            return StandIn::make(kit::scenes::kTable, argument);
        });
    }
    void TearDown() override {
        if (table) GameInfo::mUserInfo.clients.close(table->client, "kill_by_client");
        table.reset();
        testsupport::resetEngine();
        LobbyTest::TearDown();
        backend.stopServer();
    }

    // The guest login from the login screen; the main menu after its balance answer.
    MainScene* guestLogin() {
        run(HomeScene::scene());
        HomeScene* home = running<HomeScene>();
        EXPECT_NE(home, nullptr);
        if (home == nullptr) return nullptr;
        tap(home->guestButton);
        MainScene* menu = arrive<MainScene>();
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr) {
            EXPECT_EQ(noticeText(menu->noticeBox), "");
        }
        return menu;
    }
    std::optional<server::Account> account() {
        const std::string name = GameInfo::mUserInfo.read().username;
        return backend.onLoop([&] { return backend.store().accountByName(name); });
    }
    std::vector<server::InventoryItem> owned(int type) {
        const server::AccountId id = account()->id;
        return backend.onLoop([&] { return backend.store().inventory(id, type, std::time(nullptr)); });
    }
    // The screen of type T once it runs. It opens on the server's answer,
    // which comes from another thread however slowly the machine runs: the
    // wait is bounded in real time, not by a count of frames stepped as fast
    // as they go.
    template <class T>
    T* reached() {
        stepUntil([this] { return running<T>() != nullptr; });
        return running<T>();
    }
    // A screen reached through a fade takes touches once the fade is over.
    template <class T>
    T* arrive() {
        T* screen = reached<T>();
        if (screen == nullptr) return nullptr;
        driver.stepSeconds(1.0);
        EXPECT_TRUE(settle());
        return screen;
    }
    // From the main menu to the screen of type T, after its first answers.
    template <class T>
    T* enter(VornButtonSprite* button) {
        tap(button);
        return arrive<T>();
    }
    MainScene* backToMenu() {
        backKey();
        return arrive<MainScene>();
    }
    // From the main menu into the first level's room list.
    ChooseRoomScene* roomList(MainScene* menu) {
        tap(menu->normalButton);
        ChooseRoomScene* rooms = reached<ChooseRoomScene>();
        if (rooms == nullptr) return nullptr;
        driver.stepSeconds(1.5);  // the level buttons pop in
        tap(rooms->getPlaceButton(1));
        const bool listed =
            stepUntil([rooms] { return !rooms->getTables().empty() && !rooms->getLoading()->isVisible(); });
        EXPECT_TRUE(listed);
        driver.stepSeconds(1.0);
        return listed ? rooms : nullptr;
    }
    static VornButtonSprite* tableButton(ChooseRoomScene* rooms, std::size_t index) {
        engine::TableViewCell* cell = rooms->getTablesLayer()->getTableView()->cellAtIndex(index / 4);
        return cell ? static_cast<VornButtonSprite*>(cell->getChildByTag(static_cast<int>(index % 4) + 1)) : nullptr;
    }
    std::size_t tableConnections() {
        return backend.onLoop([this] { return backend.app().tables()->connectionCount(); });
    }
    // The handed-over record's connection is live: the table server's pushes reach its queue.
    bool tableConnected() {
        return table && table->client && stepUntil([this] { return table->client->getMsgSize() > 0; });
    }
    std::string shownBalance(MainScene* menu) const { return menu->balanceLabel->getString(); }
    static std::string moneyShown(std::int64_t coins) { return VornSupport::addDotMoney(coins) + " <money_unit>"; }

    ReferenceServer backend;
    shell::TableRecord table;
};

TEST_F(OnlineLobbyTest, AGuestReachesEveryScreenAndEachBackKeyLeadsWhereItShould) {
    MainScene* menu = guestLogin();
    ASSERT_NE(menu, nullptr);
    const std::optional<server::Account> guest = account();
    ASSERT_TRUE(guest && guest->guest);
    EXPECT_EQ(shownBalance(menu), moneyShown(guest->balance));

    struct Case {
        const char* what;
        VornButtonSprite* MainScene::*button;
        bool inMoreGroup;
        std::function<bool()> arrived;
    };
    const Case cases[] = {
        {"rooms", &MainScene::normalButton, false, [this] { return running<ChooseRoomScene>() != nullptr; }},
        {"rank rooms", &MainScene::rankButton, false, [this] { return running<ChooseRoomScene>() != nullptr; }},
        {"leaderboards", &MainScene::topButton, false, [this] { return running<TopScene>() != nullptr; }},
        {"bonus", &MainScene::bonusButton, false, [this] { return running<BonusScene>() != nullptr; }},
        {"shop", &MainScene::shopButton, false, [this] { return running<ShopScene>() != nullptr; }},
        {"friends", &MainScene::friendButton, true, [this] { return running<FriendScene>() != nullptr; }},
        {"inventory", &MainScene::inventoryButton, true, [this] { return running<InventoryScene>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inMoreGroup) {
            tap(menu->moreButton);
            driver.stepSeconds(MainScene::kMoreSeconds + 0.1f);
        }
        tap(menu->*c.button);
        ASSERT_TRUE(stepUntil(c.arrived));
        driver.stepSeconds(1.0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(standIn(), nullptr);
        menu = backToMenu();
        ASSERT_NE(menu, nullptr);
    }
    // The lucky wheel is reached through the bonus list; its back key leads back there, and that one's to the menu.
    BonusScene* bonus = enter<BonusScene>(menu->bonusButton);
    ASSERT_NE(bonus, nullptr);
    tap(bonus->rows[BonusScene::kLuckyRow]);
    ASSERT_NE(arrive<LuckyBonusScene>(), nullptr);
    backKey();
    ASSERT_NE(arrive<BonusScene>(), nullptr);
    menu = backToMenu();
    ASSERT_NE(menu, nullptr);

    backKey();
    tap(menu->noticeBox->leftButton);
    EXPECT_NE(reached<HomeScene>(), nullptr);
}

TEST_F(OnlineLobbyTest, BuyingWearingAndSellingChangeTheServersStoreAndTheMenuShowsItsBalance) {
    MainScene* menu = guestLogin();
    ASSERT_NE(menu, nullptr);
    const server::AccountId id = account()->id;
    backend.onLoop([&] { return backend.store().changeBalance(id, 1000000, server::MoneyReason::Admin, "test"); });
    // The next balance refresh: the menu built again asks for it.
    ShopScene* shop = enter<ShopScene>(menu->shopButton);
    ASSERT_NE(shop, nullptr);
    menu = backToMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(shownBalance(menu), moneyShown(account()->balance));

    // A gun and an item from the shop.
    shop = enter<ShopScene>(menu->shopButton);
    ASSERT_NE(shop, nullptr);
    for (int kind : {lobby::kGun, lobby::kItem}) {
        SCOPED_TRACE(kind);
        const std::int64_t before = account()->balance;
        tap(shop->getTab(kind));
        ASSERT_TRUE(stepUntil([shop] { return !shop->getTiles().empty(); }));
        tap(shop->getTiles().at(kind == lobby::kGun ? 1 : 0));
        ASSERT_TRUE(shop->getDetails()->isVisible());
        tap(shop->getDetails()->getActionButton());
        ASSERT_TRUE(stepUntil([shop] { return shop->getNotice()->isVisible(); }));
        EXPECT_EQ(shop->getNotice()->messageLabel->getString(), "<success_buyitem>");
        tap(shop->getNotice()->rightButton);
        ASSERT_FALSE(shop->getNotice()->isVisible());
        EXPECT_LT(account()->balance, before);
        EXPECT_EQ(owned(kind).size(), 1u);
    }
    menu = backToMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shownBalance(menu), moneyShown(account()->balance));

    // The bought gun worn, the bought item sold.
    ASSERT_FALSE(owned(lobby::kGun).empty());
    const int gun = owned(lobby::kGun).front().itemId;
    ASSERT_FALSE(owned(lobby::kGun).front().inUse);
    tap(menu->moreButton);
    driver.stepSeconds(MainScene::kMoreSeconds + 0.1f);
    InventoryScene* inventory = enter<InventoryScene>(menu->inventoryButton);
    ASSERT_NE(inventory, nullptr);
    ASSERT_TRUE(stepUntil([inventory] { return !inventory->getLoading()->isVisible(); }));
    ObjItem* gunTile = nullptr;
    for (ObjItem* tile : inventory->getTiles()) {
        if (tile->getTag() == 0) gunTile = tile;
    }
    ASSERT_NE(gunTile, nullptr);
    tap(gunTile);
    tap(inventory->getDetails()->getActionButton());
    ASSERT_TRUE(stepUntil([&] {
        for (const server::InventoryItem& i : owned(lobby::kGun)) {
            if (i.itemId == gun && i.inUse) return true;
        }
        return false;
    }));

    backKey();  // the details box closes first
    ASSERT_FALSE(inventory->getDetails()->isVisible());
    const std::int64_t beforeSale = account()->balance;
    const int items = owned(lobby::kItem).front().count;
    tap(inventory->getTab(lobby::kItem));
    ASSERT_TRUE(stepUntil([inventory] { return !inventory->getTiles().empty() && !inventory->getLoading()->isVisible(); }));
    tap(inventory->getTiles()[0]);
    tap(inventory->getDetails()->getActionButton());
    ASSERT_TRUE(stepUntil([&] { return account()->balance > beforeSale; }));
    const std::vector<server::InventoryItem> left = owned(lobby::kItem);
    EXPECT_EQ(left.empty() ? 0 : left.front().count, items - 1);
    ASSERT_TRUE(settle());
    menu = backToMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shownBalance(menu), moneyShown(account()->balance));
}

TEST_F(OnlineLobbyTest, ATableChosenInTheListIsJoinedAndHandedToTheTableScene) {
    MainScene* menu = guestLogin();
    ASSERT_NE(menu, nullptr);
    ChooseRoomScene* rooms = roomList(menu);
    ASSERT_NE(rooms, nullptr);
    // Starting from zero, the single connection counted after the join must be this player's.
    ASSERT_EQ(tableConnections(), 0u);
    // The first table the grid shows.
    std::size_t index = 0;
    while (index < rooms->getTables().size() && tableButton(rooms, index) == nullptr) ++index;
    // The search also stops at the end of the list; this makes sure it stopped at a button that
    // can be tapped.
    ASSERT_LT(index, rooms->getTables().size());
    // Noted before the tap, because the room screen and its list are replaced once the join
    // succeeds.
    const int number = rooms->getTables()[index].tableNumber;
    tap(tableButton(rooms, index));
    ASSERT_TRUE(stepUntil([this] { return standIn() != nullptr; }));
    EXPECT_EQ(standIn()->name, kit::scenes::kTable);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->tableId, number);
    // Normal play is game 0, the same number the menu hands to the room choice.
    EXPECT_EQ(table->gameId, 0);
    EXPECT_EQ(tableConnections(), 1u);
    EXPECT_TRUE(tableConnected());
}

TEST_F(OnlineLobbyTest, AnInvitationReachesAPlayerOnTheTableListAndAcceptedJoinsTheInvitersTable) {
    MainScene* menu = guestLogin();
    ASSERT_NE(menu, nullptr);
    // The invitation is addressed by username, so the guest's name is needed further down.
    const std::string guest = GameInfo::mUserInfo.read().username;
    ChooseRoomScene* rooms = roomList(menu);
    ASSERT_NE(rooms, nullptr);

    const std::string inviter = backend.newPlayer("Inviter1");
    // This line keeps the inviter seated. It must stay in scope to the end, as the last count
    // includes it.
    servertest::ProtocolClient seat(backend.app().tablePort());
    MpJoinTableMessageRequest join;
    join.setRoomId(0);
    join.setGameId(0);
    join.setTableId(5);
    join.setGameLevel(0);
    join.setTokenId(inviter);
    net::MsgPtr joined = seat.exchange(join.getMsg());
    // Checked for null first, since the next lines read the reply.
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->msgType, 195);
    ASSERT_EQ(servertest::binaryError(joined.get()), 0u);
    // Only the inviter is connected so far; the guest is still looking at the list.
    ASSERT_EQ(tableConnections(), 1u);

    // The invitation goes over a second connection to the game port, while the seat is held on the
    // table port.
    servertest::ProtocolClient lobbyLine(backend.gamePort());
    MpInvitePlayMessageRequest invite;
    // Guest, game and token are set, but no table number. The 5 checked at the end therefore has
    // to come from the inviter's seat.
    invite.setUsername(guest);
    invite.setGameId(0);
    invite.setTokenId(inviter);
    // Sent without waiting for a reply; the effect is looked for on the guest's screen instead.
    ASSERT_TRUE(lobbyLine.send(invite.getMsg()));

    ASSERT_TRUE(stepUntil([rooms] { return rooms->getNoticeBox()->isVisible(); }));
    tap(rooms->getNoticeBox()->leftButton);
    ASSERT_TRUE(stepUntil([this] { return standIn() != nullptr; }));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->tableId, 5);
    // One connection for the inviter and one for the guest, so the guest joined without pushing
    // the inviter out.
    EXPECT_EQ(tableConnections(), 2u);
    EXPECT_TRUE(tableConnected());
}

}  // namespace
}  // namespace lobbytest
