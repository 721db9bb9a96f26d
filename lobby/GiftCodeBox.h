// The gift-code box that the main menu and the bonus screen open alike: an
// input box on the screen's notice box whose Send checks the code's length
// and starts the gift-code request. Its outcome lands in the main menu's
// outcome slot, which the opening screen watches.
#pragma once

class BoxNotice;
class Loading;

namespace lobby {

constexpr int kGiftCodeLength = 10;

void openGiftCodeBox(BoxNotice* box, Loading* loading);

}  // namespace lobby
