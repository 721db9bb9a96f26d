// The game's configuration: where the game server is, the product title, the
// client key of the login key, the placeholder registration e-mail, the
// connect time limit and the device facts of the desktop host. Nothing of it
// is written into the code: values come, each layer overriding the one
// before, from the built-in defaults, the shipped file assets/config/game.conf,
// the user's file game.conf in the data folder and environment variables.
// A value that fails its check falls back to the default with a line on
// standard output (never showing a secret).
//
// File format: UTF-8 lines "key = value"; "#" starts a comment line; blank
// lines are skipped; unknown keys are reported and skipped.
//
// key                        environment variable          default
// server.host                FISHTABLE_SERVER_HOST         127.0.0.1
// server.game_port           FISHTABLE_GAME_PORT           1235
// server.registration_port   FISHTABLE_REGISTRATION_PORT   1234
// product.title              FISHTABLE_PRODUCT_TITLE       Fish Table
// login.client_key           FISHTABLE_CLIENT_KEY          (none: 32 lowercase hex digits)
// register.email             FISHTABLE_REGISTRATION_EMAIL  player@example.com
// net.connect_timeout        FISHTABLE_CONNECT_TIMEOUT     10 (seconds, 1 to 300)
// host.bridge_class          FISHTABLE_HOST_CLASS          org/fishtable/host/HostBridge
// host.country               FISHTABLE_COUNTRY             us
// host.package               FISHTABLE_PACKAGE             org.fishtable.desktop
// host.cpid                  FISHTABLE_CPID                desktop
// host.recharge_id           FISHTABLE_RECHARGE_ID         0 (0 to 255)
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class GameConfig {
public:
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    // The built-in defaults.
    GameConfig();

    static constexpr char kShippedFile[] = "config/game.conf";  // inside the assets folder
    static constexpr char kUserFile[] = "game.conf";            // inside the user's data folder

    // The layers as the game ships them: assets/config/game.conf, then
    // game.conf in the data folder, then the process environment.
    static GameConfig loadFrom(const std::string& assetsFolder, const std::string& dataFolder,
                               const Environment& environment = processEnvironment());
    // Defaults, then the shipped file, the user file and the environment.
    static GameConfig load(const std::string& shippedFile, const std::string& userFile,
                           const Environment& environment = processEnvironment());
    static Environment processEnvironment();

    // The configuration in force for the process; install() it at launch.
    static GameConfig shared();
    static void install(const GameConfig& config);

    // A missing file changes nothing; returns false when it could not be used.
    bool applyFile(const std::string& path);
    void applyEnvironment(const Environment& environment);
    // Sets one key as a source would; false (default kept) when unknown or bad.
    bool set(const std::string& key, const std::string& value, const std::string& source);

    std::string serverHost() const { return text("server.host"); }
    std::uint16_t gamePort() const { return static_cast<std::uint16_t>(number("server.game_port")); }
    std::uint16_t registrationPort() const { return static_cast<std::uint16_t>(number("server.registration_port")); }
    std::string productTitle() const { return text("product.title"); }
    std::string clientKey() const { return text("login.client_key"); }
    std::string registrationEmail() const { return text("register.email"); }
    int connectTimeoutSeconds() const { return number("net.connect_timeout"); }
    std::string hostBridgeClass() const { return text("host.bridge_class"); }
    std::string country() const { return text("host.country"); }
    std::string package() const { return text("host.package"); }
    std::string cpid() const { return text("host.cpid"); }
    std::string rechargeId() const { return text("host.recharge_id"); }

private:
    std::string text(const std::string& key) const;
    int number(const std::string& key) const;

    std::map<std::string, std::string> values_;
};
