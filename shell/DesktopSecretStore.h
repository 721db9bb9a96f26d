// The desktop's protected storage: a file of its own in the user's data
// folder, created with mode 0600 so that only the user can read it, and
// written atomically on every change. The desktop host bridge and the login
// screen (through SecretStore) use it for the remembered password.
#pragma once

#include <string>

#include "engine/Settings.h"
#include "shell/SecretStore.h"

class DesktopSecretStore : public SecretStore {
public:
    static constexpr char kFileName[] = "secrets";

    explicit DesktopSecretStore(const std::string& dataFolder);

    std::string load(const std::string& name) override;
    bool save(const std::string& name, const std::string& value) override;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    engine::Settings file_;
};
