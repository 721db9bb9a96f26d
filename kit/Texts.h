// The kit's door to the game's text resources. The shell installs the real
// lookup (the string.xml reader) at launch; tests install their own. Every
// text the kit shows to the player is asked for by key through tr().
#pragma once

#include <functional>
#include <string>

namespace kit {

class Texts {
public:
    using Lookup = std::function<std::string(const std::string& key)>;

    Texts() = delete;

    // Replaces the lookup; an empty function restores the default, which
    // answers every key with the key itself (as a missing string.xml does).
    static void setLookup(Lookup lookup);
    static std::string get(const std::string& key);
};

inline std::string tr(const std::string& key) {
    return Texts::get(key);
}

}  // namespace kit
