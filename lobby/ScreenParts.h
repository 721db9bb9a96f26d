// The pieces every lobby screen is made of alike: its notice box and loading
// overlay at the centre, the back button in the top-left corner, the ways
// back to the main menu and to the login screen, and the account input
// checks that the login screen and the main menu's account box share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "net/messages/PlayerInfo.h"
#include "shell/RequestWorkers.h"

class BoxInfoGame;
class BoxNotice;
class Loading;
class VornButtonSprite;

namespace lobby {

constexpr float kFadeSeconds = 0.5f;

// Centred on the design screen, at `z` on `parent`.
BoxNotice* addNotice(engine::Node* parent, int z);
Loading* addLoading(engine::Node* parent, int z);

// A balance as the lobby shows it: dotted digits and the game's coin word.
std::string moneyText(std::int64_t coins);

// "btnback.png" at the top-left corner of `parent`, running `onBack`.
VornButtonSprite* addBackButton(engine::Node* parent, std::function<void()> onBack);

// A DARKEN button of a sprite frame on `parent`, running `onClick`.
VornButtonSprite* frameButton(const std::string& frame, engine::Node* parent, std::function<void()> onClick);
// The title a box's plaque carries: the text of `key` in the title font,
// centred on `plaque` and fitted inside it (the plaque's picture has no word).
engine::Label* writeTitle(engine::Node* plaque, const std::string& key);
float halfWidth(const engine::Node* node);
float halfHeight(const engine::Node* node);

// An account field: 312 x 53 on "edittext.png", white text, grey placeholder
// of the text `placeholderKey`, the return key "done"; a password field
// hides what is typed, a name field offers no word suggestions.
engine::EditBox* accountField(const std::string& placeholderKey, int maxChars, bool password,
                              engine::EditBoxDelegate* delegate);

// Opens `card` empty, makes a fresh `record` for `name` and starts the
// details request `kind`; the screen shows the record when the kind's
// success arrives.
void fetchPlayerCard(BoxInfoGame* card, std::unique_ptr<ClientPlayerInfoEX_s>& record, shell::WorkerId kind,
                     const std::string& name);

void openMainMenu();
void openLogin();
// Opens a registered screen with the lobby's fade; false when it is not registered.
bool openScreen(const std::string& name);


// The account input checks. Each returns the text key of the failure, or ""
// when the input passes. Lengths are counted in bytes.
std::string checkUsername(const std::string& name);
std::string checkPassword(const std::string& password);
// Registration and account change: the repetition first, then the length.
std::string checkNewPassword(const std::string& password, const std::string& repeated);

// The host's recharge id: its decimal text, kept to one byte.
std::uint8_t rechargeIdOfHost();

}  // namespace lobby
