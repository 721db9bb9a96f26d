// The login screen against a scripted game server: every outcome of a login,
// a guest login and a registration, the input checks, the remembered login,
// the return and back keys, the host's social-login answer and the rejoin of
// an unfinished table.
#include "lobby/HomeScene.h"

#include "engine/Ref.h"
#include "engine/Settings.h"
#include "kit/Loading.h"
#include "kit/SceneRegistry.h"
#include "kit/VornButtonSprite.h"
#include "lobby/MainScene.h"
#include "lobby/ScreenParts.h"
#include "net/LoginDigest.h"
#include "net/TcpClient.h"
#include "shell/RoomStruct.h"
#include "shell/WorkerCaches.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// Both login requests, 2 and 24, are answered with type 3. Registration has its own pair, 0 and 1.
constexpr int kLogin = 2;
constexpr int kGuestLogin = 24;
constexpr int kLoginReply = 3;
constexpr int kRegister = 0;
constexpr int kRegisterReply = 1;

// The tests drive the screen through its public buttons and fields and read back what the
// fixture's server received. Cases that start a server of their own must ask that one, because the
// helpers here look only at the inherited server.
class HomeSceneTest : public LobbyTest {
protected:
    // Runs a new login screen on each call. Stored settings and the host's secrets are read as
    // they stand at that moment, so they must be set before this call.
    HomeScene* open() {
        run(HomeScene::scene());
        return running<HomeScene>();
    }
    // Fills the fields directly and sends nothing. The repeated password of the registration form
    // has to be set separately.
    void typeLogin(HomeScene* home, const std::string& name, const std::string& password) {
        home->usernameField->setText(name);
        home->passwordField->setText(password);
    }
    // Gives the first match in order of arrival. The marker "<absent>" keeps a missing parameter
    // apart from one that was sent empty, which the guest login test depends on.
    std::string paramOfRequest(int type, int tag) const {
        for (const auto& r : server.received()) {
            if (r.type != type) continue;
            for (const DerParam& p : derParams(r.bytes))
                if (p.tag == tag) return p.bytes;
        }
        return "<absent>";
    }
};

TEST_F(HomeSceneTest, EachLoginOutcomeShowsItsNoticeOrEntersTheLobby) {
    struct Case {
        const char* name;
        std::vector<DerParam> reply;  // empty: the server closes without answering
        bool lobby;                   // the main menu opens
        const char* notice;
    };
    // Parameter 417 carries the result code, and a refusal is shown as that code in angle
    // brackets. Code 102263 without a table address counts as a success here and leads to the main
    // menu. RejoinTest sends the same code with an address and lands on the table.
    const std::vector<Case> cases = {
        {"success", {{417, "0"}, {256, "tok-9"}, {264, "Alice1"}, {267, "1500"}}, true, ""},
        {"unfinished game without a table", {{417, "102263"}, {256, "tok-9"}}, true, ""},
        {"server refusal", {{417, "306257"}}, false, "<306257>"},
        {"no answer", {}, false, "<timeout>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server for each case keeps the scripts and recorded requests of one outcome out of the
        // next.
        ScriptedServer fresh;
        pointAt(fresh.port());
        // The main menu asks for the balance; answered, its worker never
        // outlives the case.
        fresh.on(20, {derMessage(21, {{417, be32(0)}})});
        if (c.reply.empty()) {
            // The connection is made and then dropped, which gives "<timeout>". A connection that
            // can't be made at all gives "<no_connection>", as the next test shows.
            fresh.on(kLogin, {}, ScriptedServer::After::Close);
        } else {
            fresh.on(kLogin, {derMessage(kLoginReply, c.reply)});
        }
        HomeScene* home = open();
        typeLogin(home, "alice1", "secret1");
        tap(home->loginButton);
        // Checked before settle(), while the login is still under way. Afterwards the sign must be
        // gone again if the player stays on this screen.
        EXPECT_TRUE(home->loading->isVisible());
        ASSERT_TRUE(settle());
        if (c.lobby) {
            EXPECT_NE(stepUntilRunning<MainScene>(), nullptr);
        } else {
            EXPECT_EQ(noticeText(home->noticeBox), c.notice);
            EXPECT_FALSE(home->loading->isVisible());
        }
        // The screen goes before the server of this case is destroyed at the end of the loop body,
        // and the next case starts with a new engine state.
        testsupport::resetEngine();
    }
}

TEST_F(HomeSceneTest, TheRememberBoxSaysWhatItKeepsBesideItWithinItsPlace) {
    HomeScene* home = open();
    ASSERT_NE(home->rememberLabel, nullptr);
    EXPECT_EQ(home->rememberLabel->getString(), "<remember_password>");
    const engine::Rect text = worldBoundsOf(home->rememberLabel);
    EXPECT_GE(text.minX(), worldBoundsOf(home->rememberBox).maxX()) << "right of the box";
    // The forgot button is hidden at first but keeps its place on the same row.
    EXPECT_LE(text.maxX(), worldBoundsOf(home->forgotButton).minX());
    EXPECT_FALSE(overlapOnScreen(home->rememberLabel, home->loginButton));
}

TEST_F(HomeSceneTest, TheRememberBoxAndItsWordsAreOneControl) {
    HomeScene* home = open();
    ASSERT_NE(home->rememberLabel, nullptr);
    // The words belong to the box, so that a screen's reader sees them as its word.
    const engine::Node* words = home->rememberLabel->getParent();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->getParent(), home->rememberBox);
    const bool before = home->checkMark->isVisible();
    tap(home->rememberLabel);
    EXPECT_NE(home->checkMark->isVisible(), before);
    tap(home->rememberBox);
    EXPECT_EQ(home->checkMark->isVisible(), before);
}

TEST_F(HomeSceneTest, LoginWithoutAServerSaysThereIsNoConnection) {
    // Nothing listens on this port, so the login fails while connecting and no request is ever
    // sent.
    pointAt(ScriptedServer::unusedPort());
    HomeScene* home = open();
    typeLogin(home, "alice1", "secret1");
    tap(home->loginButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(noticeText(home->noticeBox), "<no_connection>");
    EXPECT_FALSE(home->loading->isVisible());
}

TEST_F(HomeSceneTest, RefusedLoginOffersOnlyAWebLinkThenTheQuitDialog) {
    struct Case {
        const char* errorText;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"https://example.org/why", {"https://example.org/why"}},
        {"HTTP://example.org/a", {"HTTP://example.org/a"}},
        {"file:///etc/passwd", {}},
        {"javascript:alert(1)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorText);
        ScriptedServer fresh;
        pointAt(fresh.port());
        fresh.on(kLogin, {derMessage(kLoginReply, {{417, "102262"}, {418, c.errorText}})});
        host->links.clear();
        host->quitDialogs = 0;
        HomeScene* home = open();
        typeLogin(home, "alice1", "secret1");
        tap(home->loginButton);
        ASSERT_TRUE(settle());
        ASSERT_EQ(noticeText(home->noticeBox), "<102262>");
        ASSERT_TRUE(home->noticeBox->leftButton->isVisible());
        EXPECT_EQ(home->noticeBox->leftButton->getText(), "<update>");
        EXPECT_EQ(home->noticeBox->rightButton->getText(), "<not_now>");
        tap(home->noticeBox->leftButton);
        driver.step();
        EXPECT_EQ(host->links, c.opened);
        EXPECT_EQ(host->quitDialogs, 1);
        testsupport::resetEngine();
    }
}

TEST_F(HomeSceneTest, FailedInputChecksShowTheirKeyAndSendNothing) {
    struct Case {
        bool registering;
        const char* name;
        const char* password;
        const char* repeated;
        const char* notice;
    };
    // Each row breaks one rule: a five character name, an underscore, a space, a leading digit, a
    // five character password. The pair "abc" and "abd" is both too short and unequal, and
    // "<pass_notsame>" shows that equality is checked before length.
    const std::vector<Case> cases = {
        {false, "alice", "secret1", "", "<username_invalid>"},
        {false, "ali_ce1", "secret1", "", "<username_invalid>"},
        {false, "ali ce1", "secret1", "", "<username_invalid>"},
        {false, "1alice", "secret1", "", "<username_invalid>"},
        {false, "alice1", "abcde", "", "<pass_invalid>"},
        {true, "alice1", "abc", "abd", "<pass_notsame>"},
        {true, "alice1", "abcde", "abcde", "<pass_invalid>"},
        {true, "1alice", "secret1", "secret1", "<username_invalid>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        HomeScene* home = open();
        if (c.registering) {
            // The register button has two roles. The first tap opens the form, and the tap further
            // down, with the form open, submits it.
            tap(home->registerButton);
            ASSERT_TRUE(home->isRegistering());
            home->repasswordField->setText(c.repeated);
        }
        typeLogin(home, c.name, c.password);
        tap(c.registering ? home->registerButton : home->loginButton);
        driver.step();
        EXPECT_EQ(noticeText(home->noticeBox), c.notice);
        EXPECT_FALSE(home->loading->isVisible());
        testsupport::resetEngine();
    }
    // Counted once after the loop. All cases point at the fixture's server, so a single connection
    // from any of them would fail the test.
    EXPECT_EQ(server.connections(), 0);
}

// The fields stop at 12 and 18 characters; longer input can only come from
// elsewhere (a remembered value), so the limits are checked on their own.
TEST(AccountChecks, LengthsAreCountedInBytes) {
    struct Case {
        const char* name;
        const char* password;
        const char* nameKey;
        const char* passwordKey;
    };
    // Names may have 6 to 12 bytes and passwords 6 to 18. In UTF-8 "é" takes two bytes, so "ééé"
    // is six bytes and passes as a password, while "éé" is four and fails. "éabcde" has seven
    // bytes, which is long enough for a name, and is refused for its letter.
    const std::vector<Case> cases = {
        {"abcdef", "abcdef", "", ""},
        {"abcde", "abcde", "username_invalid", "pass_invalid"},
        {"abcdefghijkl", "abcdefghijklmnopqr", "", ""},
        {"abcdefghijklm", "abcdefghijklmnopqrs", "username_invalid", "pass_invalid"},
        {"Zz0123", "ééé", "", ""},
        {"éabcde", "éé", "username_invalid", "pass_invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks return the bare text key, empty when the input passes. The angle brackets
        // seen in the notices are added later.
        EXPECT_EQ(lobby::checkUsername(c.name), c.nameKey);
        EXPECT_EQ(lobby::checkPassword(c.password), c.passwordKey);
    }
    EXPECT_EQ(lobby::checkNewPassword("abc", "abd"), "pass_notsame");
    EXPECT_EQ(lobby::checkNewPassword("abcdef", "abcdef"), "");
}

TEST_F(HomeSceneTest, ASixCharacterNameOfLettersThenDigitsIsSent) {
    // "abc123" sits on the lower limit of six characters and ends in digits, which are refused
    // only in first place.
    server.on(kLogin, {derMessage(kLoginReply, {{417, "0"}})});
    HomeScene* home = open();
    typeLogin(home, "abc123", "secret1");
    tap(home->loginButton);
    ASSERT_TRUE(settle());
    EXPECT_EQ(paramOfRequest(kLogin, 257), "abc123");
    // The password leaves the device as its digest, so the test computes the same digest instead
    // of looking for "secret1".
    EXPECT_EQ(paramOfRequest(kLogin, 258), net::passwordDigest("secret1"));
}

TEST_F(HomeSceneTest, TheReturnKeyLogsInOnceWhileTheFirstLoginRuns) {
    // While the server holds its answers the first login can't finish, so the second click meets a
    // login that is still running. Requests are recorded even while held.
    server.hold();
    HomeScene* home = open();
    typeLogin(home, "alice1", "secret1");
    // Return in the password field, and a touch of the login button before
    // the next frame: both clicks run in that frame.
    home->passwordField->beginEditing();
    auto& input = engine::EventDispatcher::instance();
    input.keyPressed(engine::KeyCode::Enter);
    const engine::Size& size = home->loginButton->getContentSize();
    // The touch is sent straight to the dispatcher at the middle of the button, so that no frame
    // can pass between it and the Enter key.
    const engine::Point at = home->loginButton->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
    input.touchDown(1, at);
    input.touchUp(1, at);
    // Three frames give the second click time to start another worker if it were going to. One
    // running worker and one recorded request show that it was ignored.
    driver.step(3);
    EXPECT_TRUE(home->loading->isVisible());
    EXPECT_EQ(shell::WorkerThreads::shared().running(), 1);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(requestTypes(), std::vector<int>{kLogin});
}

TEST_F(HomeSceneTest, GuestLoginSendsTheGuestTypeWithoutNameAndEntersTheLobby) {
    server.on(kGuestLogin, {derMessage(kLoginReply, {{417, "0"}, {256, "tok-g"}, {264, "Guest77"}})});
    HomeScene* home = open();
    // Name and password are filled in on purpose, to prove that a guest login takes nothing from
    // the fields.
    typeLogin(home, "alice1", "secret1");
    tap(home->guestButton);
    ASSERT_TRUE(settle());
    EXPECT_NE(stepUntilRunning<MainScene>(), nullptr);
    // The main menu asks for the balance next; the login went as a guest only.
    ASSERT_FALSE(requestTypes().empty());
    EXPECT_EQ(requestTypes().front(), kGuestLogin);
    // No ordinary login was sent, so the marker comes back here. The guest request does carry
    // parameter 257, but with nothing in it.
    EXPECT_EQ(paramOfRequest(kLogin, 257), "<absent>");
    EXPECT_EQ(paramOfRequest(kGuestLogin, 257), "");
    // A guest is identified by a key made from the device id and the client key in place of a name
    // and password.
    EXPECT_EQ(paramOfRequest(kGuestLogin, 343), net::loginKey("dev-1", kClientKey));
    EXPECT_EQ(GameInfo::mUserInfo.read().password, "");
    EXPECT_EQ(GameInfo::mUserInfo.read().tokenId, "tok-g");
}

TEST_F(HomeSceneTest, RegistrationOutcomes) {
    struct Case {
        const char* name;
        int port;  // 0: the scripted server
        std::vector<DerParam> reply;
        const char* notice;
        bool backToLogin;
    };
    // Only a created account closes the form. After a refusal or a failed connection it stays
    // open, so the player can change the input and try again.
    const std::vector<Case> cases = {
        {"created", 0, {{417, "0"}}, "<success_register>", true},
        {"name taken", 0, {{417, "105257"}}, "<105257>", false},
        {"no server", ScriptedServer::unusedPort(), {}, "<no_connection>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer fresh;
        // Port 0 stands for the server of this case. In the last case the scripted server is
        // created as well but is never contacted.
        pointAt(c.port != 0 ? c.port : fresh.port());
        fresh.on(kRegister, {derMessage(kRegisterReply, c.reply)});
        HomeScene* home = open();
        tap(home->registerButton);
        ASSERT_TRUE(home->repasswordField->isVisible());
        ASSERT_FALSE(home->loginButton->isVisible());
        typeLogin(home, "newbie1", "secret1");
        home->repasswordField->setText("secret1");
        tap(home->registerButton);
        ASSERT_TRUE(settle());
        EXPECT_EQ(noticeText(home->noticeBox), c.notice);
        EXPECT_EQ(!home->isRegistering(), c.backToLogin);
        EXPECT_EQ(home->loginButton->isVisible(), c.backToLogin);
        if (c.port == 0) {
            ASSERT_TRUE(fresh.waitForRequests(1));
            // Exactly one request is expected. A successful registration returns to the login form
            // and doesn't log the player in by itself.
            EXPECT_EQ(fresh.receivedTypes(), std::vector<int>{kRegister});
        }
        testsupport::resetEngine();
    }
}

TEST_F(HomeSceneTest, TheFirstStartOpensTheRegistrationForm) {
    // The flag is set by hand to imitate a first start. One opening uses it up, so the second one,
    // after the reset, shows the plain login form.
    engine::Settings::shared().setBool(HomeScene::kFirstInstallKey, true);
    HomeScene* home = open();
    driver.step();
    EXPECT_TRUE(home->isRegistering());
    // The default is true, so a flag that was merely removed would fail here. It has to be stored
    // as false.
    EXPECT_FALSE(engine::Settings::shared().getBool(HomeScene::kFirstInstallKey, true));
    testsupport::resetEngine();
    EXPECT_FALSE(open()->isRegistering());
}

TEST_F(HomeSceneTest, RememberedLoginFillsTheNextLoginScreen) {
    // The login is refused on purpose: name and password are remembered when the attempt is made,
    // whatever the server answers.
    server.on(kLogin, {derMessage(kLoginReply, {{417, "306257"}})});
    HomeScene* home = open();
    typeLogin(home, "alice1", "secret1");
    tap(home->loginButton);
    ASSERT_TRUE(settle());
    // The password lives in the host's protected store, not in the settings.
    EXPECT_EQ(host->secrets["mp.tarv.passwords"], "secret1");
    EXPECT_FALSE(engine::Settings::shared().contains("mp.tarv.passwords"));
    // The reset removes the screen but keeps the settings and the host's store, as a restart of
    // the app would. The next screen can get its values only from there.
    testsupport::resetEngine();

    home = open();
    EXPECT_EQ(home->usernameField->getText(), "alice1");
    EXPECT_EQ(home->passwordField->getText(), "secret1");
    EXPECT_TRUE(home->checkMark->isVisible());
}

TEST_F(HomeSceneTest, WithTheMarkOffTheStoredLoginIsEmptiedBeforeAnyCheck) {
    // The login is stored in two places, the password with the host and the name in the settings.
    // Both have to be emptied.
    host->secrets["mp.tarv.passwords"] = "old-secret";
    engine::Settings::shared().setString("mp.tarv.username", "olduser");
    HomeScene* home = open();
    ASSERT_EQ(home->usernameField->getText(), "olduser");
    // The mark starts on when a login is stored, so one tap turns it off.
    tap(home->rememberBox);
    ASSERT_FALSE(home->checkMark->isVisible());
    // Both values are too short, and the notice names the user name, so the name is checked before
    // the password. The login stops there, yet the stored values are already emptied by then.
    typeLogin(home, "bad", "x");
    tap(home->loginButton);
    driver.step();
    EXPECT_EQ(noticeText(home->noticeBox), "<username_invalid>");
    // The default "?" would come back if the key had been removed, so the setting must still exist
    // with its text emptied.
    EXPECT_EQ(engine::Settings::shared().getString("mp.tarv.username", "?"), "");
    EXPECT_EQ(host->secrets["mp.tarv.passwords"], "");
    testsupport::resetEngine();
    home = open();
    EXPECT_FALSE(home->checkMark->isVisible());
    EXPECT_EQ(home->usernameField->getText(), "");
}

TEST_F(HomeSceneTest, BackKeyLeavesTheFormThenOpensTheOfflineMenu) {
    // Stored before the screen opens, so that the name can be seen to return once the form is
    // left.
    engine::Settings::shared().setString("mp.tarv.username", "alice1");
    HomeScene* home = open();
    tap(home->registerButton);
    ASSERT_TRUE(home->isRegistering());
    backKey();
    EXPECT_FALSE(home->isRegistering());
    EXPECT_TRUE(home->loginButton->isVisible());
    EXPECT_FALSE(home->repasswordField->isVisible());
    EXPECT_EQ(home->usernameField->getText(), "alice1");
    EXPECT_EQ(running<HomeScene>(), home);

    // While the loading sign is up the back key does nothing, so a running request isn't
    // abandoned. The same key works as soon as the sign is hidden.
    home->loading->show();
    backKey();
    EXPECT_EQ(running<HomeScene>(), home);
    home->loading->hide();
    backKey();
    driver.step();
    ASSERT_NE(standIn(), nullptr);
    EXPECT_EQ(standIn()->name, kit::scenes::kOfflineHome);
}

TEST_F(HomeSceneTest, AFailedSocialLoginFromTheHostShowsItsNotice) {
    HomeScene* home = open();
    // A first argument of 1 shows no notice, while 0 reports the failure. The frames let the
    // answer reach the screen before the notice is read.
    HostBridge::onLoginFacebook(1, "token");
    driver.step(2);
    EXPECT_EQ(noticeText(home->noticeBox), "");
    HostBridge::onLoginFacebook(0, "");
    driver.step(2);
    EXPECT_EQ(noticeText(home->noticeBox), "<errcode_login_facebook_fall>");
}

TEST_F(HomeSceneTest, SwitchesFlipTheStoredSoundAndMusic) {
    HomeScene* home = open();
    tap(home->soundButton);
    tap(home->musicButton);
    // Each default is the opposite of the expected value, so a switch that stored nothing would
    // fail. Music is tapped twice and must end up on again.
    EXPECT_FALSE(engine::Settings::shared().getBool("tarv.sfx", true));
    EXPECT_FALSE(engine::Settings::shared().getBool("tarv.mfx", true));
    tap(home->musicButton);
    EXPECT_TRUE(engine::Settings::shared().getBool("tarv.mfx", false));
}

TEST_F(HomeSceneTest, OfflineButtonOpensASingleSeatTableWithTheStoredMoney) {
    // The money is stored as text and must reach the player's record as the number 1234.
    engine::Settings::shared().setString("key-money-game", "1234");
    HomeScene* home = open();
    tap(home->offlineButton);
    driver.step();
    ASSERT_NE(standIn(), nullptr);
    ASSERT_EQ(standIn()->name, kit::scenes::kTable);
    // The table scene receives its record as a shared pointer inside std::any. The cast throws if
    // any other type was passed.
    const auto record = std::any_cast<std::shared_ptr<roomStruct>>(standIn()->argument);
    EXPECT_EQ(record->gameId, 2);
    EXPECT_EQ(record->seatCount, 1);
    ASSERT_EQ(record->players.size(), 1u);
    EXPECT_EQ(record->players[0].money, 1234u);
    EXPECT_EQ(record->players[0].gunId, 101);
    // The background can be any of 14, so only its range is checked.
    EXPECT_GE(record->backgroundId, 1);
    EXPECT_LE(record->backgroundId, 14);
}

// ---- the rejoin of an unfinished table -------------------------------------------

class RejoinTest : public HomeSceneTest {
protected:
    // The join goes to the table server on a second connection, never to the server that answered
    // the login.
    static constexpr int kJoin = 206;
    static constexpr int kJoinAnswer = 195;

    // A login answered with the table server's address.
    void scriptLoginNamingTheTable(const char* code = "0") {
        // Address and port come in 294 and 295, the port as two bytes with the high one first. The
        // values 2, 5 and 3 reappear as level, table and room of the record. With either code, "0"
        // or "102263", the address is what starts the rejoin.
        server.on(kLogin, {derMessage(kLoginReply, {{417, code},
                                                    {256, "tok-r"},
                                                    {294, "127.0.0.1"},
                                                    {295, be16(static_cast<std::uint16_t>(table.port()))},
                                                    {299, be16(0)},
                                                    {300, byte1(2)},
                                                    {314, byte1(5)},
                                                    {301, byte1(3)}})});
    }
    // Returns once the join request has reached the table server. It uses EXPECT because the
    // ASSERT macros can't be used in a function that returns a value, so a failure here doesn't
    // stop the calling test.
    HomeScene* loginAndWaitForTheJoin(engine::RefPtr<HomeScene>* hold = nullptr) {
        HomeScene* home = open();
        // The reference is taken before the login, as the screen may be replaced while the rejoin
        // runs.
        if (hold != nullptr) *hold = home;
        typeLogin(home, "alice1", "secret1");
        tap(home->loginButton);
        EXPECT_TRUE(settle());
        // Unlike a plain login, this one keeps the loading sign up, because the screen still waits
        // for the table.
        EXPECT_TRUE(home->loading->isVisible());
        // The join is sent only after the delay, and the extra tenth of a second makes sure the
        // timer has run out.
        driver.stepSeconds(HomeScene::kReconnectDelay + 0.1);
        EXPECT_TRUE(table.waitForRequests(1));
        return home;
    }
    static ClientPlayerInfo_s player(const std::string& name, std::uint32_t money, std::uint8_t seat,
                                     std::uint8_t gun) {
        ClientPlayerInfo_s p;
        p.name = name;
        p.money = money;
        p.position = seat;
        p.gunId = gun;
        return p;
    }

    ScriptedServer table;
};

TEST_F(RejoinTest, ALoginNamingATableLandsOnThatTable) {
    scriptLoginNamingTheTable("102263");
    // Message 98 arrives first and must not be taken for the answer to the join. Scores follow the
    // order of the player list, not the seats: bob is first and gets 77, alice1 gets 88. The ready
    // entry goes by seat, so {0, 1} marks alice1 in seat 0.
    table.on(kJoin, {derMessage(98, {{288, "before the answer"}}),
                     derMessage(kJoinAnswer, {{417, be32(0)},
                                              {290, net::writeRecordList(std::vector<ClientPlayerInfo_s>{
                                                        player("bob", 500, 2, 103), player("alice1", 900, 0, 0)})},
                                              {350, net::writeRecordList(std::vector<ReadyPlayer_s>{{0, 1}})},
                                              {325, be32(77) + be32(88)},
                                              {347, be32(100)},
                                              {331, byte1(9)}})});
    HomeScene* home = loginAndWaitForTheJoin();
    ASSERT_TRUE(stepUntil([this] { return standIn() != nullptr; }));
    EXPECT_EQ(standIn()->name, kit::scenes::kTable);
    const auto record = std::any_cast<std::shared_ptr<roomStruct>>(standIn()->argument);
    EXPECT_EQ(record->tableId, 5);
    EXPECT_EQ(record->roomId, 3);
    EXPECT_EQ(record->level, "2");
    EXPECT_EQ(record->backgroundId, 9);
    // With 100 sent in 347 the bet levels are 100, 1000 and 2000.
    EXPECT_EQ(record->betLevels, (std::vector<std::uint32_t>{100, 1000, 2000}));
    ASSERT_EQ(record->players.size(), 2u);
    EXPECT_EQ(record->players[0].name, "bob");
    EXPECT_EQ(record->players[0].score, 77u);
    EXPECT_EQ(record->players[0].gunId, 103);
    EXPECT_FALSE(record->players[0].ready);
    EXPECT_EQ(record->players[1].score, 88u);
    // alice1 was sent with gun 0, which becomes gun 101. Bob's 103 is kept as it is.
    EXPECT_EQ(record->players[1].gunId, 101);
    EXPECT_TRUE(record->players[1].ready);
    ASSERT_NE(record->client, nullptr);
    EXPECT_TRUE(record->client->started);
    // The table's connection is the table scene's now: never timed out.
    EXPECT_FALSE(GameInfo::mUserInfo.clients.contains(record->client.get()));
    // Level and room are written to the settings as well as to the record.
    EXPECT_EQ(engine::Settings::shared().getInt("key-room-lvl", -1), 2);
    EXPECT_EQ(engine::Settings::shared().getInt("key-tab-room", -1), 3);
    (void)home;
}

TEST_F(RejoinTest, WithoutATableScreenTheJoinedTableIsLetGo) {
    // With the table scene unregistered, a join that succeeds has no screen to hand its connection
    // to.
    kit::SceneRegistry::remove(kit::scenes::kTable);
    scriptLoginNamingTheTable();
    table.on(kJoin, {derMessage(kJoinAnswer, {{417, be32(0)}})});
    // Held from the start, so that the screen it replaces can be told from a fresh one.
    engine::RefPtr<HomeScene> home;
    loginAndWaitForTheJoin(&home);
    // The joined connection is let go and, as after any rejoin that broke
    // down, the login screen starts afresh.
    ASSERT_TRUE(stepUntil([&] {
        HomeScene* now = running<HomeScene>();
        return now != nullptr && now != home.get();
    }));
    EXPECT_TRUE(table.waitForAllClosed());
    EXPECT_FALSE(running<HomeScene>()->loading->isVisible());
}

TEST_F(RejoinTest, ARefusedRejoinShowsTheRefusalAndClosesTheTable) {
    scriptLoginNamingTheTable();
    // A refusal is an answer, so the same screen stays, shows the code and closes the connection.
    // A server that hangs up, as in the next test, leads to a new login screen instead.
    table.on(kJoin, {derMessage(kJoinAnswer, {{417, be32(306267)}})});
    HomeScene* home = loginAndWaitForTheJoin();
    ASSERT_TRUE(stepUntil([&] { return !noticeText(home->noticeBox).empty(); }));
    EXPECT_EQ(noticeText(home->noticeBox), "<306267>");
    EXPECT_FALSE(home->loading->isVisible());
    EXPECT_TRUE(table.waitForAllClosed());
    EXPECT_EQ(running<HomeScene>(), home);
}

TEST_F(RejoinTest, ATableServerThatHangsUpStartsTheLoginScreenAfresh) {
    scriptLoginNamingTheTable();
    table.on(kJoin, {}, ScriptedServer::After::Close);
    HomeScene* home = loginAndWaitForTheJoin();
    // A null scene is passed over, since there may be none of this type while one screen replaces
    // the other.
    ASSERT_TRUE(stepUntil([&] { return running<HomeScene>() != nullptr && running<HomeScene>() != home; }));
    EXPECT_FALSE(running<HomeScene>()->loading->isVisible());
}

TEST_F(RejoinTest, RebuildingTheLoginScreenDuringTheRejoinIsSafe) {
    scriptLoginNamingTheTable();
    table.on(kJoin, {});  // silent: the join waits
    loginAndWaitForTheJoin();
    // Replaces the screen while its join is still unanswered, which takes the waiting connection's
    // owner away.
    kit::SceneRegistry::replaceScene(kit::scenes::kLogin, 0.f);
    driver.step(2);
    HomeScene* fresh = running<HomeScene>();
    ASSERT_NE(fresh, nullptr);
    // The rejoin record outlives the screen, but it must no longer hold the client of the
    // abandoned join.
    ASSERT_NE(mReconnectInfo, nullptr);
    EXPECT_EQ(mReconnectInfo->client, nullptr);
    // Further frames give the old join a chance to report something. Nothing of it may appear on
    // the new screen.
    driver.step(5);
    EXPECT_EQ(noticeText(fresh->noticeBox), "");
}

}  // namespace
}  // namespace lobbytest
