/*
 * Checks how settings are layered and validated. Defaults come first, then the shipped file, the
 * user file and the environment, each able to override what came before, while a value that fails
 * its check changes nothing. The environment is passed in as a function, so the results don't
 * depend on the variables of the machine. The last test works on the configuration shared by the
 * whole process and has to put a default one back.
 */
#include "shell/GameConfig.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

using testsupport::TempDir;

namespace {
// The lambda keeps its own copy of the map, so it can outlive the argument. An unknown name gives
// nullopt and not an empty text, which keeps "not set" apart from "set to nothing".
GameConfig::Environment fakeEnvironment(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

const GameConfig::Environment kNoEnvironment = fakeEnvironment({});
// Has the form the key check accepts, 32 lower-case hex digits; the same digits in upper case are
// among the refused values below.
const char kKey[] = "0123456789abcdef0123456789abcdef";
}  // namespace

TEST(GameConfig, ShippedFileGivesTheDevelopmentValues) {
    const auto config = GameConfig::load(testsupport::projectAssetsDir() + "/config/game.conf", "", kNoEnvironment);
    EXPECT_EQ(config.serverHost(), "127.0.0.1");
    EXPECT_EQ(config.gamePort(), 1235);
    EXPECT_EQ(config.registrationPort(), 1234);
    EXPECT_EQ(config.connectTimeoutSeconds(), 10);
    EXPECT_FALSE(config.productTitle().empty());
    EXPECT_EQ(config.clientKey().size(), 32u);  // the shipped key passed its check
    EXPECT_NE(config.registrationEmail().find('@'), std::string::npos);
}

TEST(GameConfig, UserFileOverridesTheShippedOneAndTheEnvironmentOverridesBoth) {
    TempDir dir;
    dir.write("shipped.conf", std::string("# comment\nserver.host = shipped.example\nserver.game_port=2000\n"
                                          "login.client_key = ") +
                                  kKey + "\nproduct.title = Shipped Title\n");
    dir.write("user.conf", "server.host = user.example\n\n   server.game_port = 3000   \n");
    const auto config = GameConfig::load(
        dir.file("shipped.conf"), dir.file("user.conf"),
        fakeEnvironment({{"FISHTABLE_GAME_PORT", "4000"}, {"FISHTABLE_REGISTRATION_EMAIL", "someone@test.example"}}));
    EXPECT_EQ(config.serverHost(), "user.example");
    // The game port is set in three layers, 2000, 3000 and 4000, and the environment wins. The
    // host has no variable, so the user file's value stands. The registration port is set nowhere
    // and keeps its default of 1234.
    EXPECT_EQ(config.gamePort(), 4000);
    EXPECT_EQ(config.registrationPort(), 1234);
    EXPECT_EQ(config.productTitle(), "Shipped Title");
    EXPECT_EQ(config.clientKey(), kKey);
    EXPECT_EQ(config.registrationEmail(), "someone@test.example");
}

TEST(GameConfig, BadValuesKeepTheValueOfTheLayerBefore) {
    // Several values sit just past a limit: 65536 is one more than a 16-bit port can hold, and 256
    // one more than a byte can. Others are partly right, such as "12a", which a parser stopping at
    // the first non-digit would take for 12.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"server.game_port", "0"},
        {"server.game_port", "65536"},
        {"server.game_port", "12a"},
        {"server.game_port", "-5"},
        {"server.registration_port", ""},
        {"server.host", "bad host"},
        {"server.host", "-starts.with.dash"},
        {"net.connect_timeout", "0"},
        {"net.connect_timeout", "301"},
        {"login.client_key", "0123456789ABCDEF0123456789ABCDEF"},
        {"login.client_key", "abc"},
        {"register.email", "no-at-sign"},
        {"register.email", "two@@example.com"},
        {"register.email", "@example.com"},
        {"product.title", "line\nbreak"},
        {"host.recharge_id", "256"},
        {"host.bridge_class", "a b"},
    };
    for (const auto& c : cases) {
        GameConfig config;
        // A valid key goes in first, so that the bad keys in the table have a known value they
        // must fail to replace.
        ASSERT_TRUE(config.set("login.client_key", kKey, "test"));
        // Loaded with no files and no environment, this holds the plain defaults. The
        // configuration under test differs from it only in its key, so the other getters can be
        // compared directly.
        const auto before = GameConfig::load("", "", kNoEnvironment);
        EXPECT_FALSE(config.set(c.key, c.value, "test")) << c.key << " = " << c.value;
        EXPECT_EQ(config.gamePort(), before.gamePort());
        EXPECT_EQ(config.serverHost(), before.serverHost());
        EXPECT_EQ(config.connectTimeoutSeconds(), 10);
        EXPECT_EQ(config.clientKey(), kKey);
        EXPECT_EQ(config.registrationEmail(), before.registrationEmail());
    }
    GameConfig config;
    EXPECT_FALSE(config.set("no.such.key", "1", "test"));
}

TEST(GameConfig, ShippedLayoutReadsTheUserFileFromTheDataFolder) {
    TempDir data;
    data.write(GameConfig::kUserFile, "server.host = from.data.folder\n");
    const auto config = GameConfig::loadFrom(testsupport::projectAssetsDir(), data.path(), kNoEnvironment);
    // The key shows that the shipped file was read from the assets folder, and the host below that
    // the user file from the data folder was laid over it.
    EXPECT_EQ(config.clientKey().size(), 32u);
    EXPECT_EQ(config.serverHost(), "from.data.folder");
}

TEST(GameConfig, DamagedOrOversizedFilesAreSurvived) {
    TempDir dir;
    std::string garbage;
    // As 37 is odd, i * 37 modulo 256 passes through all 256 byte values before it repeats, so
    // 3000 bytes hold more than eleven rounds, with zero bytes and line breaks among them. The
    // sequence is fixed, which keeps a failure repeatable.
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 37) & 0xff);
    // The leading line break ends the last garbage line, so the good setting stands on a line of
    // its own and must still be found.
    dir.write("garbage.conf", garbage + "\nserver.host = fine.example\n");
    auto config = GameConfig::load(dir.file("garbage.conf"), "", kNoEnvironment);
    EXPECT_EQ(config.serverHost(), "fine.example");
    EXPECT_EQ(config.gamePort(), 1235);

    // The padding alone is as long as the limit, so the setting line pushes the file over it. The
    // file is then ignored as a whole, even its valid first line, and the host stays at the
    // default. The absent user file does no harm either.
    dir.write("big.conf", "server.host = big.example\n" + std::string(GameConfig::kMaxFileBytes, '#'));
    config = GameConfig::load(dir.file("big.conf"), dir.file("absent.conf"), kNoEnvironment);
    EXPECT_EQ(config.serverHost(), "127.0.0.1");
}

TEST(GameConfig, InstalledConfigurationIsWhatSharedReturns) {
    GameConfig config;
    ASSERT_TRUE(config.set("server.host", "installed.example", "test"));
    GameConfig::install(config);
    EXPECT_EQ(GameConfig::shared().serverHost(), "installed.example");
    // Puts the defaults back, since later tests in the same process would otherwise see
    // installed.example.
    GameConfig::install(GameConfig());
    EXPECT_EQ(GameConfig::shared().serverHost(), "127.0.0.1");
}
