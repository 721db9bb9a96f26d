/*
 * Forwards load and save to the host bridge and keeps no copy here.
 */
#include "shell/SecretStore.h"

#include "shell/HostBridge.h"

std::string HostSecretStore::load(const std::string& name) {
    return HostBridge::loadSecret(name);
}

bool HostSecretStore::save(const std::string& name, const std::string& value) {
    HostBridge::saveSecret(name, value);
    return true;
}
