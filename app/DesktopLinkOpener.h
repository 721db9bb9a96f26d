// How the desktop host opens the links that screens hand to the host bridge
// (the text of a refused login, a notice's address). Only web addresses
// (http and https) are opened, and only after the player says yes in a
// small modal over the running screen; then the desktop's opener gets the
// address as its one argument, started without a shell. Headless, where
// nobody can answer, no link is opened and a line says so. Anything else
// handed over is refused with a line on standard output.
#pragma once

#include <functional>
#include <string>

#include "shell/DesktopHostBridge.h"

namespace app {

class DesktopLinkOpener {
public:
    enum class Mode { Window, Headless };
    // Starts the opener with the address; false when it could not start.
    using Launcher = std::function<bool(const std::string& link)>;
    static constexpr std::size_t kMaxLinkBytes = 2048;

    explicit DesktopLinkOpener(Mode mode, Launcher launcher = launchDesktopOpener)
        : mode_(mode), launcher_(std::move(launcher)) {}

    // An http or https address of printable ASCII without spaces, of at most
    // kMaxLinkBytes: what may reach the opener.
    static bool isWebLink(const std::string& link);
    // Runs "xdg-open <link>" as a child process, reaped by a thread of its own.
    static bool launchDesktopOpener(const std::string& link);

    // From the host bridge, on any thread: the question opens on the engine
    // thread at its next step.
    void ask(const std::string& link);
    void setMode(Mode mode) { mode_ = mode; }

private:
    void open(const std::string& link);

    Mode mode_;
    Launcher launcher_;
};

// The desktop host bridge with its links going through the opener.
class LinkOpeningHostBridge : public DesktopHostBridge {
public:
    LinkOpeningHostBridge(const std::string& dataFolder, const GameConfig& config, DesktopHostHooks hooks,
                          DesktopLinkOpener& opener)
        : DesktopHostBridge(dataFolder, config, std::move(hooks)), opener_(opener) {}
    void openLink(const std::string& link) override { opener_.ask(link); }

private:
    DesktopLinkOpener& opener_;
};

}  // namespace app
