// Screens open one another by name through this registry, so that no screen
// includes another screen's header. The desktop host fills it with every
// screen's factory at start; tests register the few scenes they need. A
// factory may take one argument (the table's room record, a start tab...),
// passed through unchanged.
#pragma once

#include <any>
#include <functional>
#include <string>

class VornScene;

namespace kit {

// The names under which the host registers the screens.
namespace scenes {
constexpr const char kLogo[] = "logo";
constexpr const char kLoading[] = "loading";
constexpr const char kOfflineHome[] = "offline_home";
constexpr const char kLogin[] = "login";
constexpr const char kMainMenu[] = "main_menu";
// The main menu opened with its top-up box showing.
constexpr const char kMainMenuWithRecharge[] = "main_menu_recharge";
// The room choice takes the game id (int: 0 normal, 1 rank) as its argument;
// the table opens it with the "from a table" form when the player leaves.
constexpr const char kChooseRoom[] = "choose_room";
constexpr const char kChooseRoomFromGame[] = "choose_room_from_game";
constexpr const char kFriends[] = "friends";
constexpr const char kTop[] = "top";
constexpr const char kShop[] = "shop";
constexpr const char kInventory[] = "inventory";
constexpr const char kLuckyBonus[] = "lucky_bonus";
constexpr const char kBonus[] = "bonus";
// The table takes the join record (shell::TableRecord) as its argument.
constexpr const char kTable[] = "table";
}  // namespace scenes

class SceneRegistry {
public:
    // Returns an autoreleased scene, or null when it cannot be built.
    using Factory = std::function<VornScene*(const std::any& argument)>;

    SceneRegistry() = delete;

    // A second registration under a name replaces the first.
    static void add(const std::string& name, Factory factory);
    static void remove(const std::string& name);
    static void clear();
    static bool has(const std::string& name);

    // Null (and a line on standard output) for an unknown name.
    static VornScene* create(const std::string& name, const std::any& argument = {});

    // The registry name of the director's running scene; empty when none
    // runs or it was not built by create().
    static std::string runningName();

    // Replaces the running scene by the named one, with a fade of the given
    // length (none when 0). Returns false when the name is unknown or the
    // factory built nothing; the running scene then stays.
    static bool replaceScene(const std::string& name, float fadeSeconds, const std::any& argument = {});
};

}  // namespace kit
