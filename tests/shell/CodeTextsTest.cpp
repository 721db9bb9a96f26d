// Every code that can reach a screen has a player's sentence in the shipped
// string.xml: each error number the reference servers send (their one table
// of codes) and each outcome code the request workers and the table
// connections post. A code without one would show as "Missing text: 102258".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/codes/ServerCodes.h"
#include "shell/OutcomeCodes.h"
#include "shell/WXmlReader.h"
#include "shell/WorkerKind.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/TempDir.h"

namespace {

struct Named {
    // The name attribute looked up in string.xml, either a decimal number or a word such as
    // "timeout".
    std::string key;
    std::string name;  // what the code is called where it is made
};

// The reader answers an unknown key with the not_found_exception sentence followed by the key, so
// that form counts as no text, and so does an empty one. With "Missing text: " as that sentence,
// 102257 is unknown when its lookup gives "Missing text: 102257".
std::vector<std::string> withoutText(const WXmlReader& reader, const std::vector<Named>& codes) {
    const std::string missing = reader.getNodeTextByTagName("not_found_exception", "string", "name");
    std::vector<std::string> found;
    for (const Named& code : codes) {
        const std::string text = reader.getNodeTextByTagName(code.key, "string", "name");
        if (text.empty() || text == missing + code.key) found.push_back(code.key + " (" + code.name + ")");
    }
    return found;
}

std::vector<Named> serverCodes() {
    std::vector<Named> codes;
    for (const auto& row : server::codes::kCodes) codes.push_back({std::to_string(row.number), row.name});
    return codes;
}

std::vector<Named> workerOutcomes() {
    std::vector<Named> codes;
    // The cast walks the ids from 0, so WorkerId must stay without gaps and keep Count last, or a
    // kind would be skipped.
    for (int i = 0; i < static_cast<int>(shell::WorkerId::Count); ++i) {
        const shell::WorkerKind& kind = shell::workerKind(static_cast<shell::WorkerId>(i));
        if (kind.slot == nullptr) continue;  // reports nothing, so shows nothing
        if (kind.success) codes.push_back({kind.success, std::string(kind.name) + " success"});
        if (kind.noReply) codes.push_back({kind.noReply, std::string(kind.name) + " without reply"});
    }
    for (const char* code : shell::outcome::kAll) codes.push_back({code, "outcome"});
    return codes;
}

// The load result is kept in a member because ASSERT cannot be used in a constructor; each test
// asserts it before looking anything up. The resolver has to be set first, since load finds the
// file through it.
struct ShippedTexts : ::testing::Test {
    ShippedTexts() {
        reader.setResolver([](const std::string& name) { return testsupport::projectAssetsDir() + "/" + name; });
        loaded = reader.load("string.xml");
    }
    WXmlReader reader;
    bool loaded = false;
};

}  // namespace

TEST(CodeTexts, ACodeWithoutASentenceIsNamed) {
    testsupport::TempDir dir;
    dir.write("string.xml",
              "<resources><string name=\"not_found_exception\">Missing text: </string>"
              "<string name=\"timeout\">Too slow</string><string name=\"102258\">Wrong password.</string>"
              "<string name=\"blank\"></string></resources>");
    WXmlReader reader;
    reader.setResolver([&dir](const std::string& name) { return dir.file(name); });
    ASSERT_TRUE(reader.load("string.xml"));
    // 102258 has a sentence. 102257 is absent and must be named. 306256 is absent as well but must
    // not be named, because the reader gives a token refusal the timeout sentence. The key blank
    // exists with an empty text, which counts as missing.
    const std::vector<Named> codes = {{"102258", "LoginWrongPassword"},
                                      {"102257", "LoginUnknownAccount"},
                                      {"306256", "JoinBadToken"},
                                      {"blank", "outcome"}};
    EXPECT_EQ(withoutText(reader, codes),
              (std::vector<std::string>{"102257 (LoginUnknownAccount)", "blank (outcome)"}));
}

TEST_F(ShippedTexts, EveryCodeTheServersSendHasASentence) {
    ASSERT_TRUE(loaded);
    const auto missing = withoutText(reader, serverCodes());
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(ShippedTexts, ATokenRefusalOfAnyRequestShowsTheTimeoutSentence) {
    ASSERT_TRUE(loaded);
    const std::string timeout = reader.getNodeTextByTagName("timeout", "string", "name");
    // Without this check, a timeout text that is itself missing could equal the lookups below and
    // let them pass.
    ASSERT_TRUE(withoutText(reader, {{"timeout", "outcome"}}).empty());
    for (long type : {2L, 20L, 80L, 178L, 206L}) {
        EXPECT_EQ(reader.getNodeTextByTagName(std::to_string(server::codes::tokenRefused(type)), "string", "name"),
                  timeout)
            << type;
    }
}

TEST_F(ShippedTexts, EveryOutcomeTheWorkersPostHasASentence) {
    ASSERT_TRUE(loaded);
    // Error numbers that a worker passes on from a server are not in this list; the test of the
    // server codes covers those.
    const auto missing = withoutText(reader, workerOutcomes());
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}
