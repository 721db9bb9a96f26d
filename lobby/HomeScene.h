// The login screen: login with a user name and password (remembered when the
// mark is on), registration of a new account, guest login on the device's
// identity, a jump into an offline table, the two sound switches, and the
// host's social-login answer. A login that names a table the player still
// occupies rejoins that table instead of entering the lobby. Every path that
// ends a session leads here; the back key leads to the offline menu.
#pragma once

#include <string>

#include "engine/EditBox.h"
#include "kit/VornScene.h"
#include "shell/ConnectionRegistry.h"
#include "shell/JoinPoll.h"

class BoxNotice;
class Loading;
class RippleSprite;
class VornButtonSprite;
class VornSprite;

class HomeScene : public VornScene, public engine::EditBoxDelegate {
public:
    static constexpr const char* kFirstInstallKey = "firsttime_install";
    static constexpr const char* kJoinPoll = "join-poll";
    static constexpr float kReconnectDelay = 1.f;

    // Built, with the back key registered; autoreleased.
    static HomeScene* scene();
    [[nodiscard]] bool init() override;

    void login();
    void loginGuest();
    void registerAccount();
    void checkBox();
    void soundConfig();
    void musicConfig();
    void goGameOffline();
    // The forgot-password button has no action yet.
    void forgetPasswords() {}
    void reconect();
    void createGame();
    void updateJoinTable(float dt);

    void editBoxReturn(engine::TextField& field) override;
    void onBackPressed() override;
    bool isExitGame() override;
    void onLoginFacebook(int result, const std::string& token) override;

    bool isRegistering() const { return registering_; }

    // --- parts, for tests ------------------------------------------------
    engine::EditBox* usernameField = nullptr;
    engine::EditBox* passwordField = nullptr;
    engine::EditBox* repasswordField = nullptr;
    VornButtonSprite* rememberBox = nullptr;
    VornSprite* checkMark = nullptr;
    engine::Label* rememberLabel = nullptr;  // what the remember box keeps, beside it
    VornButtonSprite* forgotButton = nullptr;
    VornButtonSprite* loginButton = nullptr;
    VornButtonSprite* registerButton = nullptr;
    VornButtonSprite* guestButton = nullptr;
    VornButtonSprite* skipButton = nullptr;
    VornButtonSprite* offlineButton = nullptr;
    VornButtonSprite* musicButton = nullptr;
    VornButtonSprite* soundButton = nullptr;
    BoxNotice* noticeBox = nullptr;
    Loading* loading = nullptr;

private:
    [[nodiscard]] bool initScene();
    void buildLayout();
    void watchLogin();
    void showLoginMode();
    void labelRememberBox(engine::Sprite* rememberText);
    void showRegisterMode();
    void askToOpenErrorLink();
    void handOverTable();

    engine::Node* background_ = nullptr;
    engine::Node* rememberText_ = nullptr;
    bool registering_ = false;
    shell::JoinPoll joinPoll_;  // the rejoin of an unfinished table
};
