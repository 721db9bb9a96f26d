/*
 * Checks the text model by itself, without scene or dispatcher: its limit in code points, the
 * letters each input mode drops, and its password display and deletion.
 */
#include "engine/EditText.h"

#include <gtest/gtest.h>

using engine::EditText;
using engine::InputMode;

TEST(EditText, LimitCountsCodePointsForTypingAndCode) {
    EditText t;
    t.setMaxLength(12);
    EXPECT_TRUE(
        t.type("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
               "abcdefghij"));  // 5 + 10 letters typed
    EXPECT_EQ(t.length(), 12u);
    EXPECT_EQ(t.text(),
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "abcdefg");
    // The return value tells whether anything was added, so a full text answers false.
    EXPECT_FALSE(t.type("x"));
    t.setText("0123456789abcdef");
    EXPECT_EQ(t.text(), "0123456789ab");
    t.setMaxLength(3);
    EXPECT_EQ(t.text(), "012");
    // Zero lifts the limit: the 3 letters kept plus 17 typed ones give 20.
    t.setMaxLength(0);
    EXPECT_TRUE(t.type("3456789abcdefghij"));
    EXPECT_EQ(t.length(), 20u);
}

TEST(EditText, InputModesFilterTypedLetters) {
    struct Case {
        InputMode mode;
        const char* typed;
        const char* kept;
    } cases[] = {
        {InputMode::Any, "a b\n\tc", "a bc"},
        {InputMode::Numeric, "12a3 -4.5", "12345"},
        {InputMode::Email, "me @x.org", "me@x.org"},
        {InputMode::Sensitive, "Pass word", "Pass word"},
    };
    // Even the mode Any drops line breaks and tabs, though it keeps spaces.
    for (const auto& c : cases) {
        EditText t;
        t.setInputMode(c.mode);
        t.type(c.typed);
        EXPECT_EQ(t.text(), c.kept) << c.typed;
    }
}

TEST(EditText, PasswordShowsOneDotPerCodePointAndBackspaceRemovesWholeLetters) {
    EditText t;
    t.setPassword(true);
    // Two letters in four bytes: the second takes three, yet shows as one dot and goes with one
    // deletion. Deleting from an empty text answers false.
    t.type("a\xE2\x82\xAC");
    EXPECT_EQ(t.displayText(), std::string(EditText::kPasswordDot) + EditText::kPasswordDot);
    EXPECT_TRUE(t.deleteBackward());
    EXPECT_EQ(t.text(), "a");
    EXPECT_TRUE(t.deleteBackward());
    EXPECT_FALSE(t.deleteBackward());
    EXPECT_EQ(t.displayText(), "");
}
