/*
 * Parses an XML file into the reader itself and finds texts among the root's direct children. A
 * lookup through getString takes the shared reader, loads "string.xml" first if the stale flag is
 * up, and then falls back step by step from the entry to the not-found entry to the bare key.
 * reload and setAssetsFolder only raise the flag, so the reading happens in the next lookup.
 */
#include "shell/WXmlReader.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace {

const char kTimeoutSuffix[] = "256";
const char kNotFoundKey[] = "not_found_exception";

std::mutex& assetsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Set when the shared reader's file must be read again before a lookup.
std::atomic<bool>& sharedStale() {
    // Starts as true so that the first lookup loads the file.
    static std::atomic<bool> stale{true};
    return stale;
}

std::string& assetsFolderValue() {
    static std::string folder = "assets";
    return folder;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads the file as bytes, up to the limit; false when missing or too big.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char buffer[16 * 1024];
    // The last block is usually short, which makes read fail although bytes arrived; gcount keeps
    // that tail from being dropped.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > WXmlReader::kMaxFileBytes) return false;
    }
    return !in.bad();
}

}  // namespace

WXmlReader::WXmlReader()
    : tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE),
      resolver_([](const std::string& name) { return assetsFolder() + "/" + name; }) {}

WXmlReader* WXmlReader::create() {
    static const std::unique_ptr<WXmlReader> shared = std::make_unique<WXmlReader>();
    return shared.get();
}

// An empty resolver is ignored, so resolver_ can be called at any time. A new one affects later
// loads only.
void WXmlReader::setResolver(Resolver resolver) {
    if (resolver) resolver_ = std::move(resolver);
}

void WXmlReader::setAssetsFolder(const std::string& folder) {
    {
        std::lock_guard<std::mutex> lock(assetsMutex());
        assetsFolderValue() = folder;
    }
    // Raised after the folder is stored, so the load this triggers already resolves to the new
    // folder.
    reload();
}

void WXmlReader::reload() {
    sharedStale() = true;
}

std::string WXmlReader::assetsFolder() {
    std::lock_guard<std::mutex> lock(assetsMutex());
    return assetsFolderValue();
}

bool WXmlReader::load(const std::string& fileName) {
    Clear();
    // Clear frees the elements root_ pointed into, so the pointer must not outlive it on the
    // failure paths below.
    root_ = nullptr;
    const std::string path = resolver_(fileName);
    std::string bytes;
    if (!readFile(path, bytes)) {
        std::printf("WXmlReader: cannot read %s\n", path.c_str());
        return false;
    }
    if (Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        // The error text is printed before Clear, which resets it.
        std::printf("WXmlReader: %s is not valid XML (%s)\n", path.c_str(), ErrorStr());
        Clear();
        return false;
    }
    root_ = FirstChildElement();
    // A document can parse without holding an element, for example only a comment; that counts as
    // a failed load.
    return root_ != nullptr;
}

const tinyxml2::XMLElement* WXmlReader::findElement(const std::string& key, const std::string& element,
                                                    const std::string& attribute) const {
    if (!root_) return nullptr;
    for (const tinyxml2::XMLElement* child = root_->FirstChildElement(element.c_str()); child;
         child = child->NextSiblingElement(element.c_str())) {
        const char* value = child->Attribute(attribute.c_str());
        if (value && key == value) return child;
    }
    return nullptr;
}

std::string WXmlReader::getNodeTextByTagName(const std::string& key, const std::string& element,
                                             const std::string& attribute) const {
    // Server error codes ending in 256 are all time-outs of one kind or another.
    const std::string wanted = endsWith(key, kTimeoutSuffix) ? "timeout" : key;
    if (const auto* found = findElement(wanted, element, attribute)) {
        const char* text = found->GetText();
        // An entry that exists but has no text gives an empty string, not the not-found text.
        return text ? text : "";
    }
    // With a not-found text of "Unknown: ", the key "abc" shows as "Unknown: abc".
    if (const auto* notFound = findElement(kNotFoundKey, element, attribute)) {
        const char* text = notFound->GetText();
        return std::string(text ? text : "") + wanted;
    }
    return wanted;
}

std::string WXmlReader::getString(const std::string& key) {
    WXmlReader* reader = create();
    // A file that failed to load is kept as failed too: it is not read again on every lookup.
    if (sharedStale().exchange(false)) reader->load("string.xml");
    return reader->getNodeTextByTagName(key, "string", "name");
}

namespace shell {
std::string tr(const std::string& key) {
    return WXmlReader::getString(key);
}
}  // namespace shell
