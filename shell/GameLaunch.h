// The production launch: the lifecycle wired to the process's engine,
// settings store, configuration, host bridge, kit scenes and the game's
// background threads. The desktop host (and a phone host) make one at start
// and call its three lifecycle operations.
#pragma once

#include <memory>

#include "shell/Lifecycle.h"

namespace shell {

// Also installs the kit's in-app purchase report sender and its text lookup. `view` must outlive
// the lifecycle.
std::unique_ptr<Lifecycle> makeGameLaunch(HostView& view);

// The collaborators of the production launch, for tests that replace a few.
Lifecycle::Collaborators gameCollaborators(HostView& view);

}  // namespace shell
