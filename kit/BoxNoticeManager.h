// Fills a screen's BoxNotice for one of its three uses: a notice with one
// button, a confirmation with two, a text input with two. None of them shows
// the box: callers call setVisible(true) afterwards. Button texts come from
// the text resources: "close" on a notice, and on a confirmation the words
// its caller names for what each button does (Leave / Stay), "accept" and
// "skip" when it names none. A notice whose message is the "timeout" text
// sends the player back to the login screen on close.
#pragma once

#include <functional>
#include <string>

class BoxNotice;

// A confirmation's two button words, keys of string.xml.
struct ConfirmWords {
    const char* accept = "accept";
    const char* skip = "skip";
};

class BoxNoticeManager {
public:
    using Callback = std::function<void()>;
    static constexpr float kLoginFadeSeconds = 0.5f;
    static constexpr const char* kButtonFont = "fonts/arial.ttf";
    static constexpr int kButtonFontSize = 20;

    BoxNoticeManager() = delete;

    static void getBoxNotice(BoxNotice* box, const std::string& title, const std::string& message);
    // onClose must hide the box itself when wanted.
    static void getBoxNotice(BoxNotice* box, const std::string& title, const std::string& message, Callback onClose);
    // Skip hides the box; accept leaves it to the callback.
    static void getBoxConfirm(BoxNotice* box, const std::string& title, const std::string& message, Callback onAccept,
                              const ConfirmWords& words = {});
    static void getBoxConfirm(BoxNotice* box, const std::string& title, const std::string& message, Callback onAccept,
                              Callback onSkip, const ConfirmWords& words = {});
    // onAccept reads the input box's text; close hides the box.
    // A notice with the "notice" title and the text of `messageKey`, shown at
    // once; its close button leads back to the login screen.
    static void showNoticeThenLogin(BoxNotice* box, const std::string& messageKey);
    static void getBoxInput(BoxNotice* box, const std::string& title, const std::string& message,
                            const std::string& placeholder, const std::string& text, const std::string& acceptLabel,
                            Callback onAccept);

private:
    static void notice(BoxNotice* box, const std::string& title, const std::string& message, Callback onClose);
    static void confirm(BoxNotice* box, const std::string& title, const std::string& message, Callback onAccept,
                        Callback onSkip, const ConfirmWords& words);
};
