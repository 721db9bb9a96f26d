// Every literal key that the game's code looks up must exist in the shipped
// assets/string.xml. The forms recognised are the ones WXmlReader.h lists.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Scans the project's sources with regular expressions for text lookups and compares the keys
// found with the names in an XML text file. keysUsedUnder walks the folders and gathers uses from
// keysUsedIn, keysOf loads the defined names, and missingKeys joins the two through isCovered. The
// first test runs this chain on a small made-up tree with known gaps; the others check the shipped
// file. The helpers share no mutable state, so the tests can run in any order.
const char* const kScannedFolders[] = {"kit", "shell", "play", "table", "lobby", "overlays"};

struct KeyUse {
    // Kept as spelled in the source, so it may still hold "%d" or a backslash escape.
    std::string key;
    std::string where;  // file:line
};

// A file that cannot be opened gives an empty string, and so no uses.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<KeyUse> keysUsedIn(const fs::path& file) {
    // The word boundary keeps "tr" from matching the end of a longer name such as "ctr", and a
    // bare getString without the WXmlReader:: prefix is not taken. Being static, both patterns are
    // compiled once, not per file.
    static const std::regex lookup(
        R"re((?:\btr|WXmlReader::getString|getNodeTextByTagName)\s*\(\s*"((?:[^"\\]|\\.)*)")re");
    // A confirmation's two button words.
    static const std::regex words(R"re(\bConfirmWords\s*\{\s*"([^"]*)"\s*,\s*"([^"]*)")re");
    const std::string text = readAll(file);
    std::vector<KeyUse> uses;
    // The count is the number of capture groups in the form, each holding one key.
    auto collect = [&](const std::regex& form, int keys) {
        for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) {
            // Newlines before the match plus one give the line where the lookup starts, even if
            // its key sits on a later line.
            const auto line = 1 + std::count(text.begin(), text.begin() + it->position(0), '\n');
            for (int k = 1; k <= keys; ++k)
                uses.push_back({(*it)[k].str(), file.filename().string() + ":" + std::to_string(line)});
        }
    };
    collect(lookup, 1);
    collect(words, 2);
    return uses;
}

std::vector<KeyUse> keysUsedUnder(const fs::path& root) {
    std::vector<KeyUse> uses;
    for (const char* folder : kScannedFolders) {
        const fs::path dir = root / folder;
        // The directory iterator would throw on a folder that does not exist.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            const auto found = keysUsedIn(entry.path());
            uses.insert(uses.end(), found.begin(), found.end());
        }
    }
    return uses;
}

// An unreadable file or one without a root element gives an empty set, and only "string" elements
// directly under the root count.
std::set<std::string> keysOf(const std::string& xmlPath) {
    tinyxml2::XMLDocument document;
    std::set<std::string> keys;
    if (document.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS || !document.FirstChildElement()) return keys;
    for (auto* e = document.FirstChildElement()->FirstChildElement("string"); e; e = e->NextSiblingElement("string"))
        if (const char* name = e->Attribute("name")) keys.insert(name);
    return keys;
}

// A key with "%d" stands for its family: at least one key must fit it.
bool isCovered(const std::string& key, const std::set<std::string>& keys) {
    if (key.find("%d") == std::string::npos) return keys.count(key) != 0;
    std::string pattern;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // At the last character compare sees just what is left, so it cannot run past the end. The
        // extra increment below skips the "d".
        if (key.compare(i, 2, "%d") == 0) {
            pattern += "[0-9]+";
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(key[i]))) {
            // Letters and digits go in bare, since a backslash could turn them into a regex class
            // such as \d. Thus "quickchat_%d" becomes quickchat\_[0-9]+, which fits "quickchat_1"
            // but not "quickchat_".
            pattern += key[i];
        } else {
            pattern += std::string("\\") + key[i];
        }
    }
    const std::regex family(pattern);
    for (const auto& k : keys)
        if (std::regex_match(k, family)) return true;
    return false;
}

// A key used in several places is listed once per use.
std::vector<std::string> missingKeys(const fs::path& root, const std::string& xmlPath) {
    const auto keys = keysOf(xmlPath);
    std::vector<std::string> missing;
    for (const auto& use : keysUsedUnder(root))
        if (!isCovered(use.key, keys)) missing.push_back(use.key + " (" + use.where + ")");
    return missing;
}

}  // namespace

TEST(TextKeys, ScannerFindsEachLookupFormAndReportsKeysTheFileLacks) {
    testsupport::TempDir dir;
    fs::create_directories(dir.file("lobby/sub"));
    fs::create_directories(dir.file("net"));
    dir.write("lobby/sub/Scene.cpp",
              "auto a = shell::tr(\"notice\");\n"
              "auto b = WXmlReader::getString( \"lost_key\" );\n"
              "auto c = reader->getNodeTextByTagName(\"quickchat_%d\", \"string\", \"name\");\n"
              "auto d = settings.getString(\"not-a-text-key\", \"\");\n"
              "auto e = ctr(\"also-not\");\n"
              "confirm(box, t, m, go, ConfirmWords{\"notice\", \"lost_word\"});\n");
    dir.write("net/Other.cpp", "shell::tr(\"outside_the_scanned_folders\");\n");
    dir.write("string.xml",
              "<resources><string name=\"notice\">N</string><string name=\"quickchat_1\">Hi</string></resources>");
    EXPECT_EQ(missingKeys(dir.path(), dir.file("string.xml")),
              (std::vector<std::string>{"lost_key (Scene.cpp:2)", "lost_word (Scene.cpp:6)"}));

    // Now "lost_key", "quickchat_%d" and "lost_word" are all uncovered.
    dir.write("string.xml", "<resources><string name=\"notice\">N</string></resources>");
    EXPECT_EQ(missingKeys(dir.path(), dir.file("string.xml")).size(), 3u);  // the family has no member now
}

TEST(TextKeys, EveryKeyTheCodeLooksUpIsInTheShippedTexts) {
    const std::string root = testsupport::projectSourceDir();
    const std::string xml = testsupport::projectAssetsDir() + "/string.xml";
    // Without this stop, a file that failed to load would show up as every key missing.
    ASSERT_FALSE(keysOf(xml).empty()) << xml;
    const auto missing = missingKeys(root, xml);
    for (const auto& key : missing) ADD_FAILURE() << "string.xml lacks " << key;
}

TEST(TextKeys, ShippedTextsHaveNoRepeatedKey) {
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile((testsupport::projectAssetsDir() + "/string.xml").c_str()), tinyxml2::XML_SUCCESS);
    // Reads the document itself because the set from keysOf would silently merge repeats.
    std::set<std::string> seen;
    for (auto* e = document.FirstChildElement()->FirstChildElement("string"); e; e = e->NextSiblingElement("string")) {
        const char* name = e->Attribute("name");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(seen.insert(name).second) << "repeated key " << name;
    }
}
