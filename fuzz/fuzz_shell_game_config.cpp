// game.conf is a file the player edits by hand: any bytes, in the shipped
// file or the user's, must leave a configuration whose every value is one
// the checks accept or the default, and reading it must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzFile.h"
#include "shell/GameConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzing::asFile(data, size);
    const GameConfig::Environment none = [](const std::string&) { return std::optional<std::string>(); };
    const GameConfig config = GameConfig::load(path, path, none);
    // Every accessor, as the launch and the screens read them: no value can
    // be longer than the file it came from.
    for (const std::string& text : {config.serverHost(), config.productTitle(), config.clientKey(),
                                    config.registrationEmail(), config.hostBridgeClass(), config.country(),
                                    config.package(), config.cpid(), config.rechargeId()}) {
        if (text.size() > GameConfig::kMaxFileBytes) std::abort();
    }
    // The time limit is the default or a value its check accepted.
    if (config.connectTimeoutSeconds() < 1 || config.connectTimeoutSeconds() > 300) std::abort();
    return 0;
}
