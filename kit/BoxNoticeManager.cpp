/*
 * Turns each kind of box into a BoxUse, a plan for its buttons and input, which layOut then writes
 * into the one BoxNotice the screen keeps. As that box is filled again and again, each fill sets
 * both texts and the visibility of the three buttons and the input box, so nothing from an earlier
 * use stays on screen. The left button accepts and the right one dismisses.
 */
#include "kit/BoxNoticeManager.h"

#include "kit/BoxNotice.h"
#include "kit/NoticeWatch.h"
#include "kit/SceneRegistry.h"
#include "kit/Texts.h"

namespace {

constexpr float kTitleTop = 50.f;
constexpr float kTitleMessageGap = 20.f;

// What one button of the box does in one use: hidden, or shown with a label
// and a click (or keeping the click it had).
struct ButtonUse {
    bool visible = false;
    std::string label;
    BoxNoticeManager::Callback onClick;
    bool keepClick = false;
};

// The middle button has no entry, because layOut hides it in every use.
struct BoxUse {
    ButtonUse left;
    ButtonUse right;
    bool input = false;
};

void applyButton(VornButtonSprite* button, const ButtonUse& use) {
    button->setVisible(use.visible);
    // A hidden button keeps its old label and click; the next use that shows it writes the label
    // again, and the click too unless keepClick is set.
    if (!use.visible) return;
    button->setText(use.label, BoxNoticeManager::kButtonFont, BoxNoticeManager::kButtonFontSize);
    if (!use.keepClick) button->setOnTouch(use.onClick);
}

void layOut(BoxNotice* box, const std::string& title, const std::string& message, const BoxUse& use) {
    const engine::Size& size = box->getContentSize();
    box->titleLabel->setString(title);
    const float titleHeight = box->titleLabel->getContentSize().height;
    // Heights are read after the text is set, as they depend on it. With a box 300 high, a title
    // of 30 and a message of 40, the title's centre is at 300 - 15 - 50 = 235 and the message's at
    // 235 - 15 - 20 - 20 = 180.
    const float titleY = size.height - titleHeight / 2.f - kTitleTop;
    box->titleLabel->setPosition({size.width / 2.f, titleY});

    box->messageLabel->setString(message);
    kit::noticeShown("notice", message);
    const float messageHeight = box->messageLabel->getContentSize().height;
    box->messageLabel->setPosition(
        {size.width / 2.f, titleY - titleHeight / 2.f - messageHeight / 2.f - kTitleMessageGap});

    applyButton(box->leftButton, use.left);
    box->middleButton->setVisible(false);
    applyButton(box->rightButton, use.right);
    box->inputBox->setVisible(use.input);
}

BoxNoticeManager::Callback hide(BoxNotice* box) {
    // The buttons are the box's children: their click cannot outlive it.
    return [box] { box->setVisible(false); };
}

BoxNoticeManager::Callback backToLogin() {
    return [] { kit::SceneRegistry::replaceScene(kit::scenes::kLogin, BoxNoticeManager::kLoginFadeSeconds); };
}

}  // namespace

void BoxNoticeManager::notice(BoxNotice* box, const std::string& title, const std::string& message, Callback onClose) {
    if (box == nullptr) return;
    BoxUse use;
    use.left.visible = false;
    // The last field is keepClick, so with an empty message the button runs whatever click an
    // earlier use gave it.
    use.right = {true, kit::tr("close"), {}, message.empty()};
    // An empty message leaves the close button's callback as it was. The
    // timeout text (which every error code ending in 256 also shows) means
    // the connection is gone: closing leads back to the login screen.
    if (!message.empty()) use.right.onClick = message == kit::tr("timeout") ? backToLogin() : std::move(onClose);
    layOut(box, title, message.empty() ? kit::tr("not_found_exception") : message, use);
}

void BoxNoticeManager::confirm(BoxNotice* box, const std::string& title, const std::string& message, Callback onAccept,
                               Callback onSkip, const ConfirmWords& words) {
    if (box == nullptr) return;
    BoxUse use;
    use.left = {true, kit::tr(words.accept), std::move(onAccept), false};
    use.right = {true, kit::tr(words.skip), std::move(onSkip), false};
    layOut(box, title, message.empty() ? kit::tr("not_found_exception") : message, use);
}

void BoxNoticeManager::getBoxNotice(BoxNotice* box, const std::string& title, const std::string& message) {
    // hide stores the pointer without using it, so a null box is still caught by the check in
    // notice.
    notice(box, title, message, hide(box));
}

void BoxNoticeManager::getBoxNotice(BoxNotice* box, const std::string& title, const std::string& message,
                                    Callback onClose) {
    notice(box, title, message, std::move(onClose));
}

void BoxNoticeManager::getBoxConfirm(BoxNotice* box, const std::string& title, const std::string& message,
                                     Callback onAccept, const ConfirmWords& words) {
    confirm(box, title, message, std::move(onAccept), hide(box), words);
}

void BoxNoticeManager::getBoxConfirm(BoxNotice* box, const std::string& title, const std::string& message,
                                     Callback onAccept, Callback onSkip, const ConfirmWords& words) {
    confirm(box, title, message, std::move(onAccept), std::move(onSkip), words);
}

void BoxNoticeManager::showNoticeThenLogin(BoxNotice* box, const std::string& messageKey) {
    // notice checks for null too, but setVisible below needs a check of its own.
    if (box == nullptr) return;
    notice(box, kit::tr("notice"), kit::tr(messageKey), backToLogin());
    box->setVisible(true);
}

void BoxNoticeManager::getBoxInput(BoxNotice* box, const std::string& title, const std::string& message,
                                   const std::string& placeholder, const std::string& text,
                                   const std::string& acceptLabel, Callback onAccept) {
    if (box == nullptr) return;
    BoxUse use;
    // The click runs onAccept alone, so the box stays open unless onAccept hides it.
    use.left = {true, acceptLabel, std::move(onAccept), false};
    use.right = {true, kit::tr("close"), hide(box), false};
    use.input = true;
    // An empty message stays empty here, without the fall-back text of the other uses.
    layOut(box, title, message, use);
    box->inputBox->setPlaceholder(placeholder);
    // Set on each use, so that text typed in an earlier one does not come back.
    box->inputBox->setText(text);
}
