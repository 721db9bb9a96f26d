// Every screen the desktop host offers, under its registry name: the logo
// and the loading scene, every lobby screen, the offline menu and the
// table. The host fills the registry with it once at start; tests that play
// the whole game call it to get the same screens.
#pragma once

namespace app {

void registerGameScenes();

}  // namespace app
