// The production launch: the app delegate wired to the process's engine,
// settings store, configuration, host bridge, kit scenes and the game's
// background threads. The desktop host (and a phone host) make one at start
// and call its three lifecycle operations.
#pragma once

#include <memory>

#include "shell/AppDelegate.h"

namespace shell {

// Also installs the kit's in-app purchase report sender. `view` must outlive
// the delegate.
std::unique_ptr<AppDelegate> makeGameLaunch(HostView& view);

// The collaborators of the production launch, for tests that replace a few.
AppDelegate::Collaborators gameCollaborators(HostView& view);

}  // namespace shell
