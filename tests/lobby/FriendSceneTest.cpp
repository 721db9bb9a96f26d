/*
 * Tests the friends screen by scripting the friend list, tapping through rows, pager, search and
 * notices, and checking what is shown, what is cached and what was sent. The list arrives with
 * request 64 and lands in the shared mCacheFriend; rows and page buttons show one page of it.
 * Paging and searching work on that cache, while accepting, rejecting, adding and opening a
 * profile talk to the server. The pager's window of buttons is also tested on its own, without a
 * scene.
 */
#include "lobby/FriendScene.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "kit/BoxNotice.h"
#include "kit/Loading.h"
#include "lobby/FriendList.h"
#include "net/StringLists.h"
#include "overlays/BoxInfoGame.h"
#include "overlays/ObjFriend.h"
#include "tests/lobby/ScreenFixture.h"

using testsupport::be32;
using testsupport::Bytes;
using testsupport::derMessage;
using testsupport::derParams;
using testsupport::ScriptedServer;

namespace {

using Entry = std::vector<std::string>;

// Fields are read by position: 0 tells a request ("1") from a friend ("2"), 1 is the name, 2 the
// balance. Field 5 is "0" here and becomes "1" once the request is accepted.
Entry request(const std::string& name) {
    return {"1", name, "0", "0", "0", "0"};
}
// The balance is plain digits; the screen adds the grouping, so "1200" is shown as "1.200".
Entry friendOf(const std::string& name, const std::string& balance = "1200") {
    return {"2", name, balance, "5", "1", "1"};
}

// Here the code is sent as the text "0", not as the four bytes used for some other answers.
Bytes friendList(const std::vector<Entry>& entries) {
    return derMessage(65, {{417, "0"}, {278, net::encodeListOfLists(entries, net::kNoListLimit)}});
}

// Relies on the label being the button's first child. A button without children must not be
// passed, since front() needs one; a first child of another type gives an empty text.
std::string labelOf(VornButtonSprite* button) {
    auto* label = dynamic_cast<engine::Label*>(button->getChildren().front());
    return label ? label->getString() : "";
}

class FriendsTest : public screentest::ScreenTest {
protected:
    // The list is scripted before the scene exists because the scene asks for it on its own. It
    // starts the scene through run, so a test calls this once.
    FriendScene* open(const std::vector<Entry>& entries) {
        server.on(64, {friendList(entries)});
        FriendScene* scene = FriendScene::scene();
        run(scene);
        stepUntil([scene] { return !scene->getLoading()->isVisible(); });
        return scene;
    }
    static std::vector<std::string> namesOnPage(FriendScene* scene) {
        std::vector<std::string> names;
        for (const auto& row : scene->getRows()) names.push_back(row->getName());
        return names;
    }
    // Names from the whole cache, over all pages, in contrast to namesOnPage. Their order is the
    // order in which rows are shown.
    static std::vector<std::string> cachedNames() {
        std::vector<std::string> names;
        for (const auto& e : mCacheFriend) names.push_back(e[1]);
        return names;
    }
    // The page bar's text, then each page button's label ("*" marks the page shown).
    static std::vector<std::string> pager(FriendScene* scene) {
        // The text of the page bar is entry 0, so as long as the window starts at page 1, the
        // button of page n sits at index n.
        std::vector<std::string> out;
        for (const auto& b : scene->getPageButtons()) {
            // The chosen page is recognised by its picture, as its label is the same number either
            // way.
            const bool chosen = b->getFileName() == "page_choosing.png";
            out.push_back(labelOf(b.get()) + (chosen ? "*" : ""));
        }
        return out;
    }
    // Counts the replies to friend requests (type 69) by their last parameter, which holds the
    // answer code as text.
    int answersSent(const char* answer) const {
        int n = 0;
        for (const auto& r : server.received()) {
            if (r.type != 69) continue;
            const auto params = derParams(r.bytes);
            n += !params.empty() && params.back().bytes == answer ? 1 : 0;
        }
        return n;
    }
};

// The window never exceeds seven buttons in these cases. Page 8 of 20 gets two neighbours on each
// side between dots, page 1 of 20 gets six numbers and dots on the right alone, and seven pages
// fit without dots.
TEST(FriendPager, WindowOfPageButtonsAroundThePageShown) {
    struct Case {
        int current, pages;
        std::vector<std::string> labels;  // "*" marks the chosen page
    } cases[] = {
        {3, 3, {"1", "2", "3*"}},
        {8, 20, {"...", "6", "7", "8*", "9", "10", "..."}},
        {1, 20, {"1*", "2", "3", "4", "5", "6", "..."}},
        {4, 7, {"1", "2", "3", "4*", "5", "6", "7"}},
        {1, 1, {"1*"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (const lobby::PageButton& b : lobby::pageButtons(c.current, c.pages)) {
            labels.push_back(b.label + (b.chosen ? "*" : ""));
            // Neither the chosen page nor the dots can be pressed.
            EXPECT_EQ(b.enabled, !b.chosen && b.label != "...") << c.current << "/" << c.pages << " " << b.page;
        }
        EXPECT_EQ(labels, c.labels) << c.current << "/" << c.pages;
    }
}

TEST_F(FriendsTest, ListShowsFourRowsAPageAndThePagerLeadsToTheOthers) {
    std::vector<Entry> entries;
    for (int i = 0; i < 9; ++i) entries.push_back(friendOf("f" + std::to_string(i)));
    // Nine friends plus this request make ten entries: 10 / 4 rounds up to three pages, the last
    // with two rows. The request goes in second place to show that the order of the server is
    // kept.
    entries.insert(entries.begin() + 1, request("req"));
    // Entries the screen cannot show are dropped before it sees them.
    entries.push_back({"1", "short"});
    // The entry with two fields is sent but not counted, so the cache holds 10 and not 11.
    FriendScene* scene = open(entries);
    ASSERT_EQ(mCacheFriend.size(), 10u);
    EXPECT_EQ(namesOnPage(scene), (std::vector<std::string>{"f0", "req", "f1", "f2"}));
    EXPECT_NE(scene->getRows()[1]->getAcceptButton(), nullptr);
    EXPECT_EQ(scene->getRows()[0]->getBalanceLabel()->getString(), "1.200");
    EXPECT_EQ(pager(scene), (std::vector<std::string>{"Page 1/3", "1*", "2", "3"}));
    tap(scene->getPageButtons()[3].get());
    EXPECT_EQ(scene->getCurrentPage(), 3);
    EXPECT_EQ(namesOnPage(scene), (std::vector<std::string>{"f7", "f8"}));
    EXPECT_EQ(pager(scene), (std::vector<std::string>{"Page 3/3", "1", "2", "3*"}));
    // The page shown is not a button.
    tap(scene->getPageButtons()[3].get());
    EXPECT_EQ(scene->getCurrentPage(), 3);
}

TEST_F(FriendsTest, AcceptedRequestMovesBeforeTheFirstFriendAndARejectedOneLeaves) {
    FriendScene* scene = open({friendOf("bo"), request("ann"), friendOf("dee"), friendOf("eve"), request("zed")});
    // "ann" moves to index 0, ahead of "bo", the first friend. The request "zed" stays at the end,
    // so accepting moves one entry and does not sort the list.
    tap(scene->getRows()[1]->getAcceptButton());
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"ann", "bo", "dee", "eve", "zed"}));
    EXPECT_EQ(mCacheFriend[0][5], "1");
    EXPECT_EQ(scene->getRows()[0]->getAcceptButton(), nullptr);

    // The only entry of the last page: the view goes one page back.
    tap(scene->getPageButtons()[2].get());
    // Five entries make two pages, and "zed" is alone on the second. Without the step back to page
    // 1 its removal would leave an empty page.
    ASSERT_EQ(namesOnPage(scene), std::vector<std::string>{"zed"});
    tap(scene->getRows()[0]->getRejectButton());
    EXPECT_EQ(scene->getCurrentPage(), 1);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{"ann", "bo", "dee", "eve"}));
    EXPECT_EQ(namesOnPage(scene).size(), 4u);
    // The list request and the two answers. They are sent after the rows have already changed, so
    // the counts need this wait.
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(answersSent("297"), 1);
    EXPECT_EQ(answersSent("298"), 1);
}

TEST_F(FriendsTest, SearchKeepsNamesThatBeginWithTheTextAndClearingReloads) {
    FriendScene* scene = open({friendOf("abc"), friendOf("cab"), friendOf("Abd")});
    // The hyphen is not allowed in a name. The notice must come up before any filtering, which the
    // unchanged cache size shows.
    scene->getSearchBox()->setText("a-b");
    tap(scene->getSearchButton());
    EXPECT_TRUE(scene->getNoticeBox()->isVisible());
    EXPECT_EQ(scene->getNoticeBox()->messageLabel->getString(), "<username_invalid>");
    EXPECT_EQ(mCacheFriend.size(), 3u);
    tap(scene->getNoticeBox()->rightButton);

    scene->getSearchBox()->setText("aB");
    tap(scene->getSearchButton());
    // Case is ignored and the match is at the start: "aB" finds "abc" and "Abd" but not "cab".
    EXPECT_EQ(namesOnPage(scene), (std::vector<std::string>{"abc", "Abd"}));
    EXPECT_EQ(scene->getSearchButton()->getFileName(), FriendScene::kClearPicture);

    // The button now clears, so this text is not searched for. The tap reloads the list and
    // empties the box.
    scene->getSearchBox()->setText("zz");
    tap(scene->getSearchButton());
    ASSERT_TRUE(stepUntil([scene] { return !scene->getLoading()->isVisible(); }));
    EXPECT_EQ(namesOnPage(scene).size(), 3u);
    EXPECT_EQ(scene->getSearchBox()->getText(), "");
    EXPECT_EQ(scene->getSearchButton()->getFileName(), FriendScene::kFindPicture);
    // Two list requests, one on opening and one on clearing; the search itself sent nothing.
    EXPECT_EQ(server.receivedTypes(), (std::vector<int>{64, 64}));
}

TEST_F(FriendsTest, AnEmptyListSaysWhyItIsEmpty) {
    FriendScene* empty = open({});
    ASSERT_TRUE(empty->getRows().empty());
    EXPECT_TRUE(empty->getEmptyNote()->isVisible());
    EXPECT_EQ(empty->getEmptyNote()->getString(), "<friends_none>");
}

TEST_F(FriendsTest, ASearchThatFindsNobodySaysSo) {
    FriendScene* scene = open({friendOf("abc")});
    // The note stays hidden as long as there are rows, so its later appearance is due to the
    // search.
    EXPECT_FALSE(scene->getEmptyNote()->isVisible());
    scene->getSearchBox()->setText("zz");
    tap(scene->getSearchButton());
    EXPECT_TRUE(scene->getRows().empty());
    EXPECT_TRUE(scene->getEmptyNote()->isVisible());
    // A different text from the one for a list that is empty to begin with, although both cases
    // show no rows.
    EXPECT_EQ(scene->getEmptyNote()->getString(), "<friends_none_found>");
}

TEST_F(FriendsTest, FriendRequestByNameShowsTheServersAnswer) {
    struct Case {
        const char* error;
        const char* shown;
    } cases[] = {{"0", "<success_addfriend>"}, {"105257", "<105257>"}};
    // One scene serves both rounds, so the notice box has to switch from input to message and back
    // without keeping the buttons or text of the round before.
    FriendScene* scene = open({friendOf("bo")});
    for (const Case& c : cases) {
        server.on(66, {derMessage(67, {{417, c.error}})});
        tap(scene->getAddButton());
        ASSERT_TRUE(scene->getNoticeBox()->inputBox->isVisible());
        EXPECT_EQ(scene->getNoticeBox()->leftButton->getText(), "<send>");
        EXPECT_EQ(scene->getNoticeBox()->rightButton->getText(), "<close>");
        scene->getNoticeBox()->inputBox->setText("Zed");
        tap(scene->getNoticeBox()->leftButton);
        ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); }));
        EXPECT_EQ(scene->getNoticeBox()->messageLabel->getString(), c.shown);
        tap(scene->getNoticeBox()->rightButton);
    }
    // The typed name is sent as the last parameter.
    EXPECT_EQ(derParams(server.received().back().bytes).back().bytes, "Zed");
}

TEST_F(FriendsTest, TouchedFriendOpensTheProfileCard) {
    server.on(8, {derMessage(9, {{417, be32(0)}, {257, "bo"}, {267, be32(4500)}})});
    FriendScene* scene = open({friendOf("Bo")});
    tap(scene->getRows()[0].get());
    // The money label changes when the answer has been applied, so waiting for it is stronger than
    // waiting for the card to be visible.
    ASSERT_TRUE(stepUntil([scene] { return scene->getProfileBox()->getMoneyLabel()->getString() == "4.500"; }));
    EXPECT_TRUE(scene->getProfileBox()->isVisible());
    // The row shows "Bo" but the profile is asked for in lower case.
    EXPECT_EQ(derParams(server.received().back().bytes).at(0).bytes, "bo");
}

TEST_F(FriendsTest, TheBackKeyClosesTheProfileCardThenGoesToTheMainMenu) {
    server.on(8, {derMessage(9, {{417, be32(0)}, {257, "bo"}, {267, be32(4500)}})});
    FriendScene* scene = open({friendOf("Bo")});
    tap(scene->getRows()[0].get());
    ASSERT_TRUE(stepUntil([scene] { return scene->getProfileBox()->getMoneyLabel()->getString() == "4.500"; }));
    backKey();
    EXPECT_FALSE(scene->getProfileBox()->isVisible());
    // The first press is used up by the card; passing it on as well would leave the screen at
    // once.
    EXPECT_TRUE(opened.empty());
    backKey();
    EXPECT_EQ(opened, kit::scenes::kMainMenu);
}

TEST_F(FriendsTest, NoConnectionNoticeLeadsToTheLoginByItsCloseButtonOrTheBackKey) {
    // Nothing listens on this port, so the connection fails and the screen has to leave its
    // loading state by itself.
    pointAt(ScriptedServer::unusedPort());
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        opened.clear();
        FriendScene* scene = FriendScene::scene();
        // In the second round the scene of the first is still running and has to be replaced.
        if (engine::Director::instance().getRunningScene() == nullptr) {
            run(scene);
        } else {
            engine::Director::instance().replaceScene(scene);
        }
        ASSERT_TRUE(stepUntil([scene] { return scene->getNoticeBox()->isVisible(); }));
        EXPECT_FALSE(scene->getLoading()->isVisible());
        if (byKey) {
            backKey();
        } else {
            tap(scene->getNoticeBox()->rightButton);
        }
        EXPECT_EQ(opened, kit::scenes::kLogin);
    }
}

}  // namespace
