/*
 * Spreads the login over two stores, with the password's settings entry serving as a fallback on
 * loading.
 */
#include "shell/RememberedLogin.h"

#include "engine/Settings.h"
#include "shell/SecretStore.h"

namespace shell {

namespace {
constexpr const char* kUsernameKey = "mp.tarv.username";
constexpr const char* kRememberKey = "mp.tarv.remember";
}  // namespace

RememberedLogin loadRememberedLogin(const engine::Settings& settings, SecretStore& secrets) {
    RememberedLogin login;
    login.username = settings.getString(kUsernameKey, "");
    // A settings store without the mark counts as remembering, like the struct's own default.
    login.remember = settings.getBool(kRememberKey, true);
    login.password = secrets.load(kRememberedPasswordSecret);
    // The secret store takes precedence. Loading writes nothing, so a plain entry stays until the
    // next store.
    if (login.password.empty()) login.password = settings.getString(kRememberedPasswordSecret, "");
    return login;
}

void storeRememberedLogin(engine::Settings& settings, SecretStore& secrets, const RememberedLogin& login) {
    settings.setBool(kRememberKey, login.remember);
    settings.setString(kUsernameKey, login.remember ? login.username : std::string());
    // Written before the plain entry is removed, so an interruption between the two steps still
    // leaves that entry to load from. With the mark off, an empty string replaces the earlier
    // secret.
    secrets.save(kRememberedPasswordSecret, login.remember ? login.password : std::string());
    // The key of the password never stays in the settings file, not even empty.
    settings.remove(kRememberedPasswordSecret);
}

}  // namespace shell
