/*
 * Drives edit boxes and a plain text field through the event dispatcher, as a player would: a tap
 * gives the focus, and typed text and keys then go to the focused field. The box reports back to a
 * delegate whose log shows the order of the calls. The focus is one state shared by all fields, so
 * a field has to gain it, by a tap or by beginEditing(), before input can change its text.
 */
#include "engine/EditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FrameDriver.h"

namespace {

using engine::EditBox;
using engine::TextField;
using engine::EventDispatcher;
using engine::InputMode;

// Writes each call with its text into one list, so a single comparison checks order, content and
// the absence of extra calls.
class Recorder : public engine::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(engine::TextField&) override { log.push_back("began"); }
    void editBoxTextChanged(engine::TextField&, const std::string& text) override { log.push_back("changed:" + text); }
    void editBoxReturn(engine::TextField& f) override { log.push_back("return:" + f.getText()); }
    void editBoxEditingDidEnd(engine::TextField&) override { log.push_back("ended"); }
    std::vector<std::string> log;
};

class EditBoxes : public testsupport::EngineTest {
protected:
    static EventDispatcher& d() { return EventDispatcher::instance(); }
    // A 312 x 53 box centred at (400, 240), as the notice box's input.
    EditBox* make() {
        // The box covers about x 244 to 556 and y 213 to 267, so a tap at (400, 240) hits it.
        // Boxes made in a row lie on the same spot until a test moves or removes them. The scene
        // keeps the box; the returned pointer is only borrowed.
        EditBox* box = EditBox::create({312, 53}, engine::NineSliceSprite::createWithSpriteFrameName("edittext.png"));
        box->setFont("fonts/arial.ttf", 20);
        box->setPosition({400, 240});
        box->setDelegate(&recorder);
        scene()->addChild(box);
        return box;
    }
    void tap(engine::Point p) {
        d().touchDown(1, p);
        d().touchUp(1, p);
    }
    Recorder recorder;
};

using Log = std::vector<std::string>;

// The first text is 5 bytes but 3 code points, which leaves room for 9 of the 10 digits. The final
// "x" no longer fits and brings no further "changed" call.
TEST_F(EditBoxes, TapGivesFocusAndTypingStopsAtTheLimitInCodePoints) {
    EditBox* box = make();
    box->setMaxLength(12);
    d().textInput("ignored before the focus");
    tap({400, 240});
    ASSERT_TRUE(box->isEditing());
    d().textInput("\xC3\xA9t\xC3\xA9");
    d().textInput("0123456789");
    d().textInput("x");
    EXPECT_EQ(box->getText(),
              "\xC3\xA9t\xC3\xA9"
              "012345678");
    EXPECT_EQ(recorder.log, (Log{"began", "changed:\xC3\xA9t\xC3\xA9",
                                 "changed:\xC3\xA9t\xC3\xA9"
                                 "012345678"}));
}

// The letter is dropped from "4a2" before it reaches the text. Password mode changes the label
// alone: getText() still returns the real characters, and backspace works on those.
TEST_F(EditBoxes, ModesFilterAndPasswordShowsDots) {
    EditBox* box = make();
    box->setInputMode(InputMode::Numeric);
    box->beginEditing();
    d().textInput("4a2");
    EXPECT_EQ(box->getText(), "42");
    box->setPasswordInput(true);
    EXPECT_EQ(box->getLabel()->getString(),
              std::string(engine::EditText::kPasswordDot) + engine::EditText::kPasswordDot);
    d().keyPressed(engine::KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "4");
}

TEST_F(EditBoxes, ArrowKeysMoveTheCursorWhereTypingAndBackspaceWork) {
    using engine::KeyCode;
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;  // pressed after typing "a\xC3\xA9c"
        const char* typed;          // then typed
        const char* text;
        // Counted in code points, not bytes: after "a\xC3\xA9c" it stands at 3 although the text
        // has 4 bytes.
        std::size_t cursor;
    };
    // In the third row the cursor goes from 3 to 2, and backspace then removes both bytes of the
    // accented letter and leaves the cursor at 1. The literals are split after \xA9 because a
    // following c or d would be read as part of the hexadecimal escape.
    const Case cases[] = {
        {"typing at the end", {}, "d", "a\xC3\xA9" "cd", 4},
        {"typing before the last letter", {KeyCode::Left}, "d", "a\xC3\xA9" "dc", 3},
        {"backspace removes the whole letter before the cursor", {KeyCode::Left, KeyCode::Backspace}, "", "ac", 1},
        {"the cursor stops at the start", {KeyCode::Left, KeyCode::Left, KeyCode::Left, KeyCode::Left}, "x",
         "xa\xC3\xA9" "c", 1},
        {"backspace at the start does nothing", {KeyCode::Left, KeyCode::Left, KeyCode::Left, KeyCode::Backspace}, "",
         "a\xC3\xA9" "c", 0},
        {"the cursor stops at the end", {KeyCode::Left, KeyCode::Right, KeyCode::Right}, "!", "a\xC3\xA9" "c!", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBox* box = make();
        box->beginEditing();
        d().textInput("a\xC3\xA9" "c");
        for (KeyCode k : c.keys) {
            d().keyPressed(k);
            d().keyReleased(k);
        }
        d().textInput(c.typed);
        EXPECT_EQ(box->getText(), c.text);
        EXPECT_EQ(box->getCursor(), c.cursor);
        // Taking the box away also gives up its focus, so the next round starts with a fresh box
        // and nothing underneath it.
        box->removeFromParent();
    }
    // The caret stands after the letters before the cursor, with or without dots.
    for (const bool password : {false, true}) {
        SCOPED_TRACE(password);
        EditBox* box = make();
        box->setPasswordInput(password);
        box->beginEditing();
        d().textInput("abc");
        const float atEnd = box->getCaretX();
        d().keyPressed(KeyCode::Left);
        const float beforeLast = box->getCaretX();
        d().keyPressed(KeyCode::Left);
        d().keyPressed(KeyCode::Left);
        EXPECT_LT(beforeLast, atEnd);
        EXPECT_LT(box->getCaretX(), beforeLast);
        // Three presses of Left have passed all three letters, so no text width is left in the
        // caret's position, only the padding and one unit.
        EXPECT_FLOAT_EQ(box->getCaretX(), TextField::kPadding + 1.f);
        box->removeFromParent();
    }
    // Without a focused box the arrow keys reach the key listeners as any key.
    std::vector<engine::KeyCode> heard;
    engine::KeyListener keys;
    keys.onPressed = [&heard](engine::KeyCode k) { heard.push_back(k); };
    d().addKeyListener(std::move(keys), scene());
    EditBox* box = make();
    box->beginEditing();
    // The focused box takes this press and the listener must not hear it. The same key after
    // endEditing() is the one entry expected in the list.
    d().keyPressed(KeyCode::Left);
    box->endEditing();
    d().keyPressed(KeyCode::Left);
    EXPECT_EQ(heard, std::vector<engine::KeyCode>{KeyCode::Left});
}

// The delegate hears of the return while the text is complete, and of the end after that. Once
// editing has ended, "more" finds no receiver and the text stays "bet".
TEST_F(EditBoxes, ReturnTellsTheDelegateAndEndsEditing) {
    EditBox* box = make();
    box->setReturnType(engine::ReturnKey::Done);
    box->beginEditing();
    d().textInput("bet");
    d().keyPressed(engine::KeyCode::Enter);
    EXPECT_FALSE(box->isEditing());
    d().textInput("more");
    EXPECT_EQ(box->getText(), "bet");
    EXPECT_EQ(recorder.log, (Log{"began", "changed:bet", "return:bet", "ended"}));
}

TEST_F(EditBoxes, AnotherBoxOrATouchElsewhereEndsEditing) {
    EditBox* first = make();
    EditBox* second = make();
    // Moves the second box clear of the first, which make() put on the same spot.
    second->setPosition({400, 100});
    first->beginEditing();
    second->beginEditing();
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    d().textInput("b");
    EXPECT_EQ(second->getText(), "b");
    EXPECT_EQ(first->getText(), "");
    // This point lies outside both boxes. The tap must end the editing and also leave the
    // dispatcher without a focus, not hand it back to the first box.
    tap({50, 450});
    EXPECT_FALSE(second->isEditing());
    EXPECT_EQ(d().textFocus(), nullptr);
}

// One label serves both the placeholder and the text, so its string and its colour have to switch
// together when text arrives.
TEST_F(EditBoxes, PlaceholderShowsInItsColourUntilThereIsText) {
    EditBox* box = make();
    box->setPlaceholder("name");
    box->setPlaceholderFontColor({128, 128, 128});
    box->setFontColor({255, 255, 255});
    EXPECT_EQ(box->getLabel()->getString(), "name");
    EXPECT_EQ(box->getLabel()->getColor(), (engine::Color3{128, 128, 128}));
    box->setText("hi");
    EXPECT_EQ(box->getLabel()->getString(), "hi");
    EXPECT_EQ(box->getLabel()->getColor(), (engine::Color3{255, 255, 255}));
    // Text set from code obeys the limit too.
    box->setMaxLength(3);
    box->setText("abcdef");
    EXPECT_EQ(box->getText(), "abc");
}

TEST_F(EditBoxes, PlainTextFieldWorksTheSameWay) {
    engine::TextField* field = engine::TextField::create("type here", "fonts/missing.ttf", 20);
    field->setPosition({200, 200});
    scene()->addChild(field);
    tap({200, 200});
    d().textInput("ok");
    EXPECT_EQ(field->getText(), "ok");
    // The field still has the focus when it leaves the scene. It has to give it up then, or the
    // dispatcher would go on sending text to a removed field.
    field->removeFromParent();
    EXPECT_EQ(d().textFocus(), nullptr);
}

// Closes the box (removes it from the screen) from one of its callbacks, as
// a notice box does when its input is confirmed.
class Closer : public engine::EditBoxDelegate {
public:
    // Name of the callback that closes the box, as passed to note(): "began", "changed" or
    // "return".
    std::string closeOn;
    std::vector<std::string> log;
    void editBoxEditingDidBegin(engine::TextField& f) override { note("began", f); }
    void editBoxTextChanged(engine::TextField& f, const std::string&) override { note("changed", f); }
    void editBoxReturn(engine::TextField& f) override { note("return", f); }
    // Logs without closing, since removing the box is itself what leads to this call.
    void editBoxEditingDidEnd(engine::TextField&) override { log.push_back("ended"); }

private:
    void note(const std::string& what, engine::TextField& f) {
        // The entry is written before the removal, because the removal brings on "ended", which
        // must follow it in the log. The field may be gone once removeFromParent() returns, so it
        // isn't touched again.
        log.push_back(what);
        if (what == closeOn) f.removeFromParent();
    }
};

// Each round sends the same tap, letter and Enter, and whatever comes after the closing must leave
// no trace. Closing on "began" logs just "began" and "ended", since the letter and Enter find no
// focus. Closing on "return" must still give a single "ended", although Enter ends editing too.
TEST_F(EditBoxes, DelegateMayCloseTheBoxFromAnyOfItsCallbacks) {
    struct Case {
        const char* closeOn;
        Log expected;
    } cases[] = {
        {"began", {"began", "ended"}},
        {"changed", {"began", "changed", "ended"}},
        {"return", {"began", "changed", "return", "ended"}},
    };
    for (const auto& c : cases) {
        Closer closer;
        closer.closeOn = c.closeOn;
        EditBox* box = make();
        box->setDelegate(&closer);
        // Without this frame the factory's reference would still keep the box alive, and removing
        // it inside a callback would not put its lifetime to the test.
        driver.step();  // only the screen holds the box now
        tap({400, 240});
        d().textInput("a");
        d().keyPressed(engine::KeyCode::Enter);
        EXPECT_EQ(closer.log, c.expected) << c.closeOn;
        EXPECT_EQ(scene()->getChildrenCount(), 0u) << c.closeOn;
        EXPECT_EQ(d().textFocus(), nullptr) << c.closeOn;
    }
}

}  // namespace
