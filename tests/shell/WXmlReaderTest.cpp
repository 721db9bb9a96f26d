/*
 * Checks how a text is found by its key and what comes back when the key, the fallback texts or
 * the whole file is missing. The fixture tests write a string.xml into a temporary folder and load
 * it into a reader of their own through a resolver. The shared tests include one on the static
 * calls, which keep one set of parsed texts for the process; it therefore points them back at the
 * usual folder when it ends.
 */
#include "shell/WXmlReader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

using testsupport::TempDir;

namespace {

// The odd entries are deliberate: a repeated name, an element without a name, another element
// type, an empty text, outer spaces, and numbers close to the 256 rule. Each backs a case in the
// tests, so tidying them up would weaken those.
const char kTexts[] = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <string name="notice">Notice</string>
    <string name="timeout">Too slow</string>
    <string name="not_found_exception">Missing: </string>
    <string name="twice">first</string>
    <string name="twice">second</string>
    <string>no name attribute</string>
    <label name="label-only">not a string element</label>
    <string name="empty"></string>
    <string name="spaced">  two  spaces &amp; more  </string>
    <string name="25">twenty-five</string>
    <string name="125699">holds 256 inside</string>
    <string name="Case">upper</string>
</resources>
)";

struct ReaderFixture : ::testing::Test {
    ReaderFixture() {
        // Sends every file name to the temporary folder, so load("string.xml") reads what the test
        // has just written there.
        reader.setResolver([this](const std::string& name) { return dir.file(name); });
    }
    std::string text(const std::string& key) const { return reader.getNodeTextByTagName(key, "string", "name"); }

    // Declared before reader, so it is destroyed after it; the reader's resolver uses this folder.
    TempDir dir;
    WXmlReader reader;
};

}  // namespace

TEST_F(ReaderFixture, LooksUpTheFirstMatchingElementWithTheTimeoutAndNotFoundRules) {
    dir.write("string.xml", kTexts);
    ASSERT_TRUE(reader.load("string.xml"));
    // A key ending in 256 gives the text of "timeout", and an unknown key gives the text of
    // "not_found_exception" with the key added. An empty text counts as found, so "empty" gives
    // nothing at all and not the missing message. Of two equal names the first wins.
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"notice", "Notice"},
        {"twice", "first"},
        {"empty", ""},
        {"spaced", "  two  spaces & more  "},
        {"306256", "Too slow"},  // six digits ending in 256
        {"256", "Too slow"},
        {"100256", "Too slow"},
        {"25", "twenty-five"},           // shorter than the suffix
        {"125699", "holds 256 inside"},  // 256 elsewhere than at the end
        {"missing", "Missing: missing"},
        {"label-only", "Missing: label-only"},  // other element names do not count
        {"case", "Missing: case"},              // keys are case-sensitive
        {"", "Missing: "},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.key), c.expected) << c.key;
    // The element name is chosen by the caller, so the label that the string lookup passed over is
    // found when asked for.
    EXPECT_EQ(reader.getNodeTextByTagName("label-only", "label", "name"), "not a string element");
}

TEST_F(ReaderFixture, WithoutTheNotFoundTextAMissingKeyShowsItself) {
    dir.write("string.xml", "<resources><string name=\"a\">A</string></resources>");
    ASSERT_TRUE(reader.load("string.xml"));
    EXPECT_EQ(text("a"), "A");
    EXPECT_EQ(text("b"), "b");
    // The 256 rule still applies, but this file has no "timeout" text, so the fallback shows its
    // own key.
    EXPECT_EQ(text("12256"), "timeout");
}

TEST_F(ReaderFixture, MissingOrDamagedFilesLeaveOnlyTheKeys) {
    // The length is passed explicitly where this is used, because a string built from the pointer
    // alone would end at the zero byte.
    static const char kWithZeroByte[] = "<resources><string name=\"notice\">N\0tice</string></resources>";
    // A good file is loaded first, so the checks below also prove that a failed load drops the
    // earlier texts: otherwise "notice" would still give "Notice".
    dir.write("string.xml", kTexts);
    ASSERT_TRUE(reader.load("string.xml"));
    std::string garbage;
    // Gives the same bytes on every run, starting 7, 138, 13. As 131 is odd, each stretch of 256
    // steps goes through all byte values.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xff);
    const std::string damaged[] = {
        "",
        garbage,
        std::string(kTexts).substr(0, 150),  // cut in the middle of an element
        "<resources><string name=\"notice\">Notice</string>",
        std::string(5000, '<'),
        [] {
            // 20000 elements open inside each other and none is closed, which tests great depth as
            // well as a missing end.
            std::string deep;
            for (int i = 0; i < 20000; ++i) deep += "<a>";
            return deep;
        }(),
        std::string(kWithZeroByte, sizeof kWithZeroByte - 1),
    };
    for (const auto& bytes : damaged) {
        dir.write("string.xml", bytes);
        // The result is not checked here; what counts is that lookups afterwards give back the
        // bare keys.
        reader.load("string.xml");
        EXPECT_EQ(text("notice"), "notice") << bytes.substr(0, 40);
        EXPECT_EQ(text("missing"), "missing");
    }
    EXPECT_FALSE(reader.load("absent.xml"));
    EXPECT_FALSE(reader.load("."));  // a folder, not a file
    EXPECT_EQ(text("timeout"), "timeout");
    EXPECT_EQ(text("notice"), "notice");
}

TEST_F(ReaderFixture, OversizedFileIsNotRead) {
    // The filler alone is as long as the limit, so the tags push the file over it. The XML is well
    // formed, which leaves the size as the reason for the refusal.
    dir.write("string.xml", "<r><string name=\"a\">" + std::string(WXmlReader::kMaxFileBytes, 'x') + "</string></r>");
    EXPECT_FALSE(reader.load("string.xml"));
    EXPECT_EQ(text("a"), "a");
}

// The shared texts are parsed once and kept; the file on disk is read again
// only when asked, by a reload or a new assets folder.
TEST(WXmlReaderShared, TextsAreReadOnceAndAgainOnlyWhenAsked) {
    TempDir dir;
    const auto write = [&dir](const char* notice) {
        dir.write("string.xml", std::string("<resources><string name=\"notice\">") + notice + "</string></resources>");
    };
    write("Before");
    WXmlReader::setAssetsFolder(dir.path());
    EXPECT_EQ(shell::tr("notice"), "Before");
    write("After");
    // The file already says "After", but the parsed texts are kept until reload().
    EXPECT_EQ(WXmlReader::getString("notice"), "Before");
    WXmlReader::reload();
    EXPECT_EQ(WXmlReader::getString("notice"), "After");
    write("Again");
    // The folder is the same as before, yet setting it again must still cause a new read.
    WXmlReader::setAssetsFolder(dir.path());
    EXPECT_EQ(WXmlReader::getString("notice"), "Again");
    EXPECT_EQ(WXmlReader::create(), WXmlReader::create());
    // The shared reader outlives this test and the temporary folder does not, so it is pointed
    // away from it.
    WXmlReader::setAssetsFolder("assets");
}

TEST(WXmlReaderShared, ShippedTextsHoldTheKeysEveryLookupFallsBackOn) {
    const std::string assets = testsupport::projectAssetsDir();
    WXmlReader reader;
    // The lambda holds its own copy of the path. This reader is separate from the shared one, so
    // the shared texts are not touched.
    reader.setResolver([assets](const std::string& name) { return assets + "/" + name; });
    ASSERT_TRUE(reader.load("string.xml"));
    for (const char* key : {"not_found_exception", "notice", "timeout", "no_connection", "close", "accept", "skip"}) {
        const std::string found = reader.getNodeTextByTagName(key, "string", "name");
        const std::string notFound = reader.getNodeTextByTagName("not_found_exception", "string", "name");
        EXPECT_NE(found, notFound + key) << key;
        EXPECT_FALSE(found.empty()) << key;
    }
}
