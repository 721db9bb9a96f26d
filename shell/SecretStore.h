// Protected storage for secrets, which never go into the settings store: the
// login screen keeps the remembered password here under
// kRememberedPasswordSecret. HostSecretStore asks the host application (its
// platform keystore, through the host bridge); DesktopSecretStore keeps a file
// that only the user can read.
#pragma once

#include <string>

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Empty when nothing is stored under the name.
    virtual std::string load(const std::string& name) = 0;
    // An empty value erases the entry. False when it could not be kept.
    virtual bool save(const std::string& name, const std::string& value) = 0;
};

inline constexpr char kRememberedPasswordSecret[] = "mp.tarv.passwords";

class HostSecretStore : public SecretStore {
public:
    std::string load(const std::string& name) override;
    bool save(const std::string& name, const std::string& value) override;
};
