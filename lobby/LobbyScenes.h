// Puts every lobby screen into the kit's scene registry under its name, and
// points the runtime's balance refresh at the main menu. The desktop host
// calls it once at start; tests call it to move between real screens.
#pragma once

namespace lobby {

void registerLobbyScenes();

}  // namespace lobby
