// The login the player asked the game to remember: the user name and the
// remember mark live in the settings store, the password only in the secret
// store. A password that an older version left in plain text under
// "mp.tarv.passwords" is still read once, and the next store moves it into the
// secret store and erases the plain copy. Used by the login screen.
#pragma once

#include <string>

namespace engine {
class Settings;
}
class SecretStore;

namespace shell {

struct RememberedLogin {
    std::string username;
    std::string password;
    bool remember = true;
};

RememberedLogin loadRememberedLogin(const engine::Settings& settings, SecretStore& secrets);

// With the mark on, keeps name and password; with it off, empties both.
void storeRememberedLogin(engine::Settings& settings, SecretStore& secrets, const RememberedLogin& login);

}  // namespace shell
