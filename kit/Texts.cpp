#include "kit/Texts.h"

#include <utility>

namespace kit {
namespace {

// Filled once at launch on the engine thread and read only there.
Texts::Lookup& installedLookup() {
    static Texts::Lookup lookup;
    return lookup;
}

}  // namespace

void Texts::setLookup(Lookup lookup) {
    installedLookup() = std::move(lookup);
}

std::string Texts::get(const std::string& key) {
    const Lookup& lookup = installedLookup();
    return lookup ? lookup(key) : key;
}

}  // namespace kit
