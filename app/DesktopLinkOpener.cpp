#include "app/DesktopLinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <thread>

#include "engine/Director.h"
#include "engine/ModalPrompt.h"
#include "engine/Scene.h"
#include "shell/TextEncoding.h"

extern char** environ;

namespace app {
namespace {

// Above the quit dialog: a refused login opens its link and then asks to
// quit, and the link's question should be answered before the game ends.
constexpr int kPromptZ = (1 << 30) + 1;
// What of a long address fits the prompt.
constexpr std::size_t kShownCodePoints = 60;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool DesktopLinkOpener::isWebLink(const std::string& link) {
    if (link.size() > kMaxLinkBytes) return false;
    std::size_t scheme = 0;
    if (startsWithNoCase(link, "https://")) {
        scheme = 8;
    } else if (startsWithNoCase(link, "http://")) {
        scheme = 7;
    } else {
        return false;
    }
    if (link.size() == scheme) return false;  // no host
    for (const char c : link) {
        if (c <= ' ' || c >= 0x7F) return false;
    }
    return true;
}

bool DesktopLinkOpener::launchDesktopOpener(const std::string& link) {
    std::string program = "xdg-open";
    std::string argument = link;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The opener may take a while (it starts a browser); the engine thread never waits for it.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

void DesktopLinkOpener::ask(const std::string& link) {
    engine::Director::instance().post([this, link] { open(link); });
}

void DesktopLinkOpener::open(const std::string& link) {
    const std::string shown = shell::printableText(link);
    if (!isWebLink(link)) {
        std::printf("link: not a web address, not opened: %s\n", shown.c_str());
        std::fflush(stdout);
        return;
    }
    if (mode_ == Mode::Headless) {
        std::printf("link: not opened without a window to confirm it: %s\n", shown.c_str());
        std::fflush(stdout);
        return;
    }
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) return;
    auto* prompt = engine::ModalPrompt::create("Open this address in the browser?\n" + shell::printableText(link, kShownCodePoints), [this, link](bool yes) {
        if (!yes) return;
        if (!launcher_(link)) std::printf("link: the desktop's opener could not start\n");
    });
    scene->addChild(prompt, kPromptZ);
}

}  // namespace app
