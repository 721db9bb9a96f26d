/*
 * Builds the configuration by laying checked values over built-in defaults. The table kEntries
 * ties each key to its environment variable, default and check, and both the files and the
 * environment go through set, which stores a value only if its key is known and its check passes.
 * The order of the calls in load decides which source wins, since a later one overwrites an
 * earlier one. The process-wide copy is reached only under its mutex, through shared and install.
 */
#include "shell/GameConfig.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "shell/TextEncoding.h"

namespace {

using Check = bool (*)(const std::string&);

// Takes plain decimal digits only, so signs, spaces and empty text fail. The limit of six
// characters keeps strtol far from overflow; leading zeros are allowed, so "000080" counts as 80.
bool inRange(const std::string& value, long low, long high) {
    if (value.empty() || value.size() > 6) return false;
    for (const char c : value)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const long number = std::strtol(value.c_str(), nullptr, 10);
    return number >= low && number <= high;
}

// Accepts ASCII letters and digits plus the characters in extra, up to maxBytes.
bool allOf(const std::string& value, std::size_t maxBytes, const char* extra) {
    if (value.empty() || value.size() > maxBytes) return false;
    for (const char c : value) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
        // strchr also finds the terminating zero of extra, so a zero byte in the value has to be
        // refused separately.
        if (!plain && (c == '\0' || !std::strchr(extra, c))) return false;
    }
    return true;
}

bool isHost(const std::string& v) {
    // The colon admits numeric IPv6 addresses. front() is reached only after allOf has refused an
    // empty value.
    return allOf(v, 253, ".-:") && v.front() != '-';
}
bool isPort(const std::string& v) {
    return inRange(v, 1, 65535);
}
bool isSeconds(const std::string& v) {
    return inRange(v, 1, 300);
}
bool isByte(const std::string& v) {
    return inRange(v, 0, 255);
}
bool isClassPath(const std::string& v) {
    return allOf(v, 200, "/_$");
}
bool isCode(const std::string& v) {
    return allOf(v, 64, "_-.");
}

// The limit counts bytes, not characters. Bytes from 0x80 up pass, so UTF-8 titles work, while
// control characters are refused.
bool isTitle(const std::string& v) {
    if (v.empty() || v.size() > 128) return false;
    for (const char c : v)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool isClientKey(const std::string& v) {
    if (v.size() != 32) return false;
    for (const char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
    return true;
}

// Requires exactly one "@" with text on both sides. The limits add up to 64 + 1 + 189 = 254 bytes.
bool isEmail(const std::string& v) {
    const auto at = v.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= v.size() || v.find('@', at + 1) != std::string::npos)
        return false;
    return allOf(v.substr(0, at), 64, "._+-") && allOf(v.substr(at + 1), 189, ".-");
}

struct Entry {
    const char* key;
    const char* environment;
    const char* fallback;
    Check check;
    // Keeps the stored value out of the message that set prints when a new one is refused.
    bool secret;
};

const Entry kEntries[] = {
    {"server.host", "FISHTABLE_SERVER_HOST", "127.0.0.1", isHost, false},
    {"server.game_port", "FISHTABLE_GAME_PORT", "1235", isPort, false},
    {"server.registration_port", "FISHTABLE_REGISTRATION_PORT", "1234", isPort, false},
    {"product.title", "FISHTABLE_PRODUCT_TITLE", "Fish Table", isTitle, false},
    {"login.client_key", "FISHTABLE_CLIENT_KEY", "", isClientKey, true},
    {"register.email", "FISHTABLE_REGISTRATION_EMAIL", "player@example.com", isEmail, false},
    {"net.connect_timeout", "FISHTABLE_CONNECT_TIMEOUT", "10", isSeconds, false},
    {"host.bridge_class", "FISHTABLE_HOST_CLASS", "org/fishtable/host/HostBridge", isClassPath, false},
    {"host.country", "FISHTABLE_COUNTRY", "us", isCode, false},
    {"host.package", "FISHTABLE_PACKAGE", "org.fishtable.desktop", isCode, false},
    {"host.cpid", "FISHTABLE_CPID", "desktop", isCode, false},
    {"host.recharge_id", "FISHTABLE_RECHARGE_ID", "0", isByte, false},
};

const Entry* findEntry(const std::string& key) {
    for (const auto& entry : kEntries)
        if (key == entry.key) return &entry;
    return nullptr;
}

std::string trimmed(const std::string& text) {
    // The carriage return is included so that files with Windows line ends read the same.
    const char* spaces = " \t\r";
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference to the one shared object, so callers must hold sharedMutex for as long as
// they use it.
GameConfig& sharedConfig() {
    static GameConfig config;
    return config;
}

}  // namespace

GameConfig::GameConfig() {
    for (const auto& entry : kEntries) values_[entry.key] = entry.fallback;
}

GameConfig::Environment GameConfig::processEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        // An unset variable is skipped, but one set to empty text is passed on; each check refuses
        // empty text, so it cannot clear a value.
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

GameConfig GameConfig::loadFrom(const std::string& assetsFolder, const std::string& dataFolder,
                                const Environment& environment) {
    return load(assetsFolder + "/" + kShippedFile, dataFolder + "/" + kUserFile, environment);
}

GameConfig GameConfig::load(const std::string& shippedFile, const std::string& userFile,
                            const Environment& environment) {
    GameConfig config;
    config.applyFile(shippedFile);
    if (!userFile.empty()) config.applyFile(userFile);
    if (environment) config.applyEnvironment(environment);
    return config;
}

GameConfig GameConfig::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    // The copy is made while the lock is still held. Holders of earlier copies do not see a later
    // install.
    return sharedConfig();
}

void GameConfig::install(const GameConfig& config) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    sharedConfig() = config;
}

bool GameConfig::set(const std::string& key, const std::string& value, const std::string& source) {
    const Entry* entry = findEntry(key);
    if (!entry) {
        std::printf("GameConfig: unknown key \"%s\" in %s, skipped\n", shell::printableText(key, 64).c_str(),
                    source.c_str());
        return false;
    }
    // A refused value leaves the previous layer's value in force: with port 5000 from the user
    // file and 70000 from the environment, 5000 stays.
    if (!entry->check(value)) {
        // The value itself is not shown: it may be a secret, or any bytes at all.
        std::printf("GameConfig: bad value for %s in %s, keeping %s\n", entry->key, source.c_str(),
                    entry->secret ? "the earlier value" : values_[entry->key].c_str());
        return false;
    }
    values_[entry->key] = value;
    return true;
}

bool GameConfig::applyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    // The one extra byte tells a file of exactly 65536 bytes, which is accepted, from a larger
    // one, which is refused before any line is applied.
    std::string bytes(kMaxFileBytes + 1, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) {
        std::printf("GameConfig: %s is larger than %zu bytes, not used\n", path.c_str(), kMaxFileBytes);
        return false;
    }
    std::size_t lineNumber = 0;
    for (std::size_t begin = 0; begin < bytes.size();) {
        auto end = bytes.find('\n', begin);
        // The last line may lack a newline; begin then moves past the end and the loop stops.
        if (end == std::string::npos) end = bytes.size();
        const std::string line = trimmed(bytes.substr(begin, end - begin));
        begin = end + 1;
        ++lineNumber;
        // A "#" counts only at the start of a line; further on it is part of the value.
        if (line.empty() || line[0] == '#') continue;
        // Only the first "=" separates, so a value may contain more of them. A line that is
        // refused does not change the method's result, and if a key is repeated the last accepted
        // line wins.
        const auto equals = line.find('=');
        const std::string where = path + " line " + std::to_string(lineNumber);
        if (equals == std::string::npos) {
            std::printf("GameConfig: %s is not \"key = value\", skipped\n", where.c_str());
            continue;
        }
        set(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), where);
    }
    return true;
}

void GameConfig::applyEnvironment(const Environment& environment) {
    for (const auto& entry : kEntries) {
        const auto value = environment(entry.environment);
        if (value) set(entry.key, *value, std::string("the environment variable ") + entry.environment);
    }
}

std::string GameConfig::text(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

int GameConfig::number(const std::string& key) const {
    // Stored numbers have passed inRange or are defaults, so the port getters can narrow them to
    // 16 bits without loss. atoi reads decimal even after a leading zero: "010" is 10.
    return std::atoi(text(key).c_str());
}
