/*
 * Opens the input box, and on Send either reports a wrong length through the outcome slot or
 * starts the worker with the code.
 */
#include "lobby/GiftCodeBox.h"

#include <string>
#include <utility>

#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Loading.h"
#include "kit/Texts.h"
#include "shell/OutcomeSlot.h"
#include "shell/RequestWorkers.h"

namespace lobby {

namespace {

void sendGiftCode(BoxNotice* box, Loading* loading) {
    const std::string code = box->inputBox->getText();
    box->setVisible(false);
    // Only exactly 10 characters go out; 9 end here with an outcome text, so the watching screen
    // reports it as it would a worker's outcome.
    if (code.size() != static_cast<std::size_t>(kGiftCodeLength)) {
        shell::mErrorCode_MainScene.set("text_giftcode_fall");
        return;
    }
    if (loading) loading->show();
    shell::WorkerArgs args;
    args.text = code;
    shell::startWorker(shell::WorkerId::SendGiftCode, std::move(args));
}

}  // namespace

void openGiftCodeBox(BoxNotice* box, Loading* loading) {
    if (box == nullptr) return;
    // Both are the screen's own children: the button's click cannot outlive them.
    BoxNoticeManager::getBoxInput(box, kit::tr("giftcode_title"), kit::tr("giftcode_content"),
                                  kit::tr("giftcode_holder"), "", kit::tr("send"),
                                  [box, loading] { sendGiftCode(box, loading); });
    // The cap stops longer input only; a shorter code is caught on Send.
    box->inputBox->setMaxLength(kGiftCodeLength);
    box->setVisible(true);
}

}  // namespace lobby
