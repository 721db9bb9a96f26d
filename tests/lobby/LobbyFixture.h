// The lobby screens on a clean engine, against a scripted game server on
// loopback: the runtime pointed at the server, a host with a device id and a
// secret store of its own, texts shown as their keys in angle brackets, the
// real lobby screens in the scene registry and a stand-in scene under each
// name the lobby opens but does not own, which keeps the argument it got.
// Touches go through the dispatcher and time through `step`.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "kit/BoxNotice.h"
#include "kit/VornScene.h"
#include "shell/HostBridge.h"
#include "tests/lobby/ScreenBounds.h"
#include "tests/shell/RuntimeFixture.h"
#include "tests/support/FrameDriver.h"

namespace lobbytest {

using testsupport::be16;
using testsupport::be32;
using testsupport::byte1;
using testsupport::DerParam;
using testsupport::derMessage;
using testsupport::derParams;
using testsupport::ScriptedServer;

// What the host application would do, recorded.
class FakeHost : public HostBridgeBackend {
public:
    std::string getDeviceID() override { return "dev-1"; }
    std::string getCPID() override { return "cp-1"; }
    std::string getRechargeID() override { return "300"; }
    std::string getCountry() override { return "us"; }
    std::string getPackage() override { return "org.example.game"; }
    void sendSMS(const std::string&, const std::string&) override {}
    void purchaseItem(const std::string&, const std::string&) override {}
    void showTopUp(int, int) override {}
    void showToast(const std::string&) override {}
    void openLink(const std::string& link) override { links.push_back(link); }
    void showDialogQuit() override { ++quitDialogs; }
    std::string loadSecret(const std::string& name) override { return secrets[name]; }
    void saveSecret(const std::string& name, const std::string& value) override { secrets[name] = value; }

    std::vector<std::string> links;
    int quitDialogs = 0;
    std::map<std::string, std::string> secrets;
};

// The scene a stand-in name opened, with its argument.
class StandIn : public VornScene {
public:
    static StandIn* make(const std::string& name, const std::any& argument);
    std::string name;
    std::any argument;
};

class LobbyTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `scene` as the first scene and steps once.
    void run(VornScene* scene);
    template <class T>
    T* running() const {
        return dynamic_cast<T*>(engine::Director::instance().getRunningScene());
    }
    // Steps until a scene of type T runs (a fade included); null when none does.
    template <class T>
    T* stepUntilRunning() {
        driver.stepUntil([this] { return running<T>() != nullptr; }, 240);
        return running<T>();
    }
    StandIn* standIn() const { return running<StandIn>(); }

    void tap(const engine::Node* node);
    void type(engine::Node* field, const std::string& text);
    void backKey();
    // Steps frames until `done` holds or five seconds of real time pass.
    bool stepUntil(const std::function<bool()>& done);
    // Until every request worker has ended, then one frame for the screen.
    bool settle();

    // The visible notice's message ("" when no notice shows) and its buttons.
    static std::string noticeText(const BoxNotice* box);

    std::vector<int> requestTypes() const { return server.receivedTypes(); }

    testsupport::FrameDriver driver;
    std::shared_ptr<FakeHost> host;
};

}  // namespace lobbytest
