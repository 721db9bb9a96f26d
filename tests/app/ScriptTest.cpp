/*
 * Feeds whole script texts to app::parseScript and checks both halves of what it returns: the
 * errors, each with a line number and message, and the steps, each with its kind, values and line.
 * One test gives thirty bad lines and expects exactly one error for each, in order. The others
 * give good text and compare the steps by index, including how a repeat and its end point at each
 * other.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace {

// The order at the end of the table matters. The bad repeat lines must open no block, or the lone
// end after them would close one and go unreported. The final repeat 2 must come last, since an
// end after it would close it, and its error is still expected on its own line.
TEST(ScriptTest, EveryLineThatCannotBeParsedIsReportedWithItsNumber) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    const Case cases[] = {
        {"wait", "wait takes 1 value"},
        {"wait -1", "\"-1\" is no time"},
        {"wait 3601", "\"3601\" is no time"},
        {"wait nan", "\"nan\" is no time"},
        {"wait 2s", "\"2s\" is no time"},
        {"tap 10", "tap takes 2 values"},
        {"tap 10 y", "\"10 y\" is no point"},
        {"drag 1 2 3 4", "drag takes 5 values"},
        {"drag 1 2 3 4 -2", "\"-2\" is no time"},
        {"tap-picture", "tap-picture takes 1 to 2 values"},
        {"tap-picture bt.png 0", "\"0\" is no position"},
        {"tap-picture bt.png 1.5", "\"1.5\" is no position"},
        {"wait-scene loading forever", "\"forever\" is no time"},
        {"key home", "unknown key \"home\""},
        {"key", "key takes 1 value"},
        {"type", "type needs a text"},
        {"snapshot ../escape.png", "must be a plain file name"},
        {"snapshot a.png b.png", "snapshot takes 0 to 1 values"},
        {"expect-setting tarv.sfx", "expect-setting takes 2 values"},
        {"fire 3", "unknown step \"fire\""},
        {"catch-event", "catch-event takes 1 value"},
        {"catch-event whale", "no catch opens \"whale\""},
        {"tap-picture \"sand-off (1).png", "a quote is not closed"},
        {"repeat", "repeat takes a number of rounds"},
        {"repeat 0", "\"0\" is no number of rounds"},
        {"repeat 1001", "\"1001\" is no number of rounds"},
        {"repeat 3 until 235", "unknown condition \"until\""},
        {"repeat 3 until-received fish", "\"fish\" is no message type"},
        {"end", "end without a repeat"},
        {"repeat 2", "repeat without an end"},
    };
    std::string text = "# a session\n\nwait 1\n";  // two good lines first, so errors start at line 4
    for (const Case& c : cases) text += std::string(c.line) + "\n";
    const app::Script script = app::parseScript(text);
    // An assertion, because the loop below indexes errors by case: a line with no error, or with
    // two, would shift all that follow.
    ASSERT_EQ(script.errors.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(script.errors[i].line, static_cast<int>(i) + 4);
        EXPECT_NE(script.errors[i].message.find(cases[i].mentions), std::string::npos) << script.errors[i].message;
    }
}

TEST(ScriptTest, StepsKeepTheirValuesLinesAndDefaults) {
    // The text covers a carriage return, indentation, trailing comments and a quoted name. It has
    // 18 lines with one step each, so step i comes from line i + 1.
    const app::Script script = app::parseScript(
        "wait 0.25   # a quarter\r\n"
        "  tap 400 240\n"
        "drag 10 20 30 40 1.5\n"
        "tap-picture bt-play-off.png 3\n"
        "tap-picture bt-play-off.png\n"
        "wait-scene loading\n"
        "wait-scene table 2\n"
        "key back\n"
        "key return\n"
        "type  Player #1 \n"
        "snapshot\n"
        "snapshot shop.png\n"
        "expect-setting tarv.sfx 0\n"
        "repeat 20 until-received 235\n"
        "  repeat 2\n"
        "    tap-picture \"button-choose-place (1).png\" 2  # in quotes with its blank\n"
        "  end\n"
        "end\n");
    // errors[0] is read only when the assertion fails, and then it exists.
    ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
    ASSERT_EQ(script.steps.size(), 18u);
    const auto& s = script.steps;
    EXPECT_EQ(s[0].kind, app::StepKind::Wait);
    EXPECT_DOUBLE_EQ(s[0].seconds, 0.25);
    EXPECT_EQ(s[1].kind, app::StepKind::Tap);
    EXPECT_EQ(s[1].line, 2);
    EXPECT_FLOAT_EQ(s[1].from.x, 400.f);
    EXPECT_FLOAT_EQ(s[1].from.y, 240.f);
    EXPECT_EQ(s[2].kind, app::StepKind::Drag);
    EXPECT_FLOAT_EQ(s[2].to.y, 40.f);
    EXPECT_DOUBLE_EQ(s[2].seconds, 1.5);
    EXPECT_EQ(s[3].name, "bt-play-off.png");
    EXPECT_EQ(s[3].index, 3);
    // Without a number the position is 1.
    EXPECT_EQ(s[4].index, 1);
    EXPECT_EQ(s[5].kind, app::StepKind::WaitScene);
    EXPECT_DOUBLE_EQ(s[5].seconds, app::kDefaultSceneWait);
    EXPECT_DOUBLE_EQ(s[6].seconds, 2.0);
    EXPECT_EQ(s[7].kind, app::StepKind::KeyBack);
    EXPECT_EQ(s[8].kind, app::StepKind::KeyReturn);
    // The text of type is the rest of the line as it stands, "#" included.
    EXPECT_EQ(s[9].kind, app::StepKind::Type);
    // Both blanks after the word type are dropped, but the one at the end of the line stays.
    EXPECT_EQ(s[9].name, "Player #1 ");
    EXPECT_EQ(s[10].kind, app::StepKind::Snapshot);
    EXPECT_EQ(s[10].name, "");
    EXPECT_EQ(s[11].name, "shop.png");
    EXPECT_EQ(s[12].kind, app::StepKind::ExpectSetting);
    EXPECT_EQ(s[12].name, "tarv.sfx");
    EXPECT_EQ(s[12].value, "0");
    EXPECT_EQ(s[12].line, 13);
    // Each repeat knows its end and each end its repeat.
    EXPECT_EQ(s[13].kind, app::StepKind::Repeat);
    EXPECT_EQ(s[13].index, 20);
    EXPECT_EQ(s[13].untilType, 235);
    // partner is an index into steps, not a line number: the outer pair is 13 and 17, the inner 14
    // and 16.
    EXPECT_EQ(s[13].partner, 17u);
    EXPECT_EQ(s[14].index, 2);
    // -1 marks a repeat written without until-received.
    EXPECT_EQ(s[14].untilType, -1);
    EXPECT_EQ(s[14].partner, 16u);
    EXPECT_EQ(s[15].name, "button-choose-place (1).png");
    EXPECT_EQ(s[15].index, 2);
    EXPECT_EQ(s[16].kind, app::StepKind::End);
    EXPECT_EQ(s[16].partner, 14u);
    EXPECT_EQ(s[17].partner, 13u);
}

}  // namespace

namespace {

TEST(ScriptTest, EachKeyNameIsItsOwnStep) {
    const app::Script script = app::parseScript("key back\nkey return\nkey backspace\n");
    ASSERT_TRUE(script.errors.empty());
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].kind, app::StepKind::KeyBack);
    EXPECT_EQ(script.steps[1].kind, app::StepKind::KeyReturn);
    EXPECT_EQ(script.steps[2].kind, app::StepKind::KeyBackspace);
}

}  // namespace
