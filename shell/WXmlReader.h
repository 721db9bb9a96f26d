// The text lookup: display texts by key from the resource file "string.xml",
// whose root holds <string name="key">text</string> elements. Every screen
// shows player-facing text through it. The shared reader reads and parses the
// file on its first lookup and keeps it: reading it again on every lookup
// cost tens of microseconds a text. It reads the file afresh only when asked
// (reload, or a new assets folder). A missing or damaged file never fails a
// lookup: at worst the key itself is shown.
//
// Code looks texts up with a literal key in one of these forms, which the
// text-key test scans for in kit/, shell/, play/, table/, lobby/ and overlays/
// and checks against assets/string.xml:
//     shell::tr("notice")
//     WXmlReader::getString("notice")
//     reader->getNodeTextByTagName("notice", "string", "name")
// and a confirmation's two button words, ConfirmWords{"leave", "stay"}.
// A key built at run time from a pattern with "%d" (such as "quickchat_%d")
// is checked as the family of keys the pattern makes.
#pragma once

#include <tinyxml2.h>

#include <functional>
#include <string>

class WXmlReader : public tinyxml2::XMLDocument {
public:
    // Turns a resource file name into the path to read.
    using Resolver = std::function<std::string(const std::string& fileName)>;

    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    WXmlReader();

    // The shared reader, made on the first call and kept for the process.
    static WXmlReader* create();

    // Where file names are looked up. The default reads the name inside the
    // assets folder (setAssetsFolder, "assets" until set).
    void setResolver(Resolver resolver);
    static void setAssetsFolder(const std::string& folder);
    static std::string assetsFolder();

    // Reads and parses the file, replacing what was loaded before. Returns
    // false (and leaves no root) when the file is missing, too big or not XML.
    bool load(const std::string& fileName);

    std::string getNodeTextByTagName(const std::string& key, const std::string& element,
                                     const std::string& attribute) const;

    // The shared reader's text for a key of "string.xml", read once and kept.
    static std::string getString(const std::string& key);
    // The next lookup reads "string.xml" afresh.
    static void reload();

private:
    const tinyxml2::XMLElement* findElement(const std::string& key, const std::string& element,
                                            const std::string& attribute) const;

    Resolver resolver_;
    tinyxml2::XMLElement* root_ = nullptr;  // inside this document; null until a file parses
};

namespace shell {
// Shorthand for WXmlReader::getString.
std::string tr(const std::string& key);
}  // namespace shell
