// The desktop host's quit dialog, which the host bridge's quit dialog asks
// for when a screen decides that the back key means leaving. In the window
// the player answers a small modal drawn by the engine over the running
// screen; headless, where nobody can answer, the answer given on the
// command line (no unless told otherwise) stands in, and a line on standard
// output says so. The game ends only on yes.
#pragma once

#include <cstdint>
#include <limits>

namespace app {

class DesktopQuitDialog {
public:
    enum class Mode { Window, Headless };
    DesktopQuitDialog(Mode mode, bool headlessAnswer) : mode_(mode), headlessAnswer_(headlessAnswer) {}

    // From the host bridge, on any thread: the dialog opens on the engine
    // thread at its next step.
    void ask();
    bool quitRequested() const { return quit_; }
    void setMode(Mode mode) { mode_ = mode; }

private:
    void open(std::uint64_t askedAtFrame);

    Mode mode_;
    bool headlessAnswer_;
    bool quit_ = false;
    bool showing_ = false;
    // The back key that dismisses the prompt also reaches the screen, which
    // asks again in the same frame: that ask is not a new one.
    std::uint64_t closedAtFrame_ = std::numeric_limits<std::uint64_t>::max();
};

}  // namespace app
