// The trace of a scripted session: one line per event, each starting with
// the engine clock's frame number and game time in seconds (a frame's step
// and the host's look after it share them):
//   12 0.200 scene loading
//   40 0.667 touch down 400 240
//   41 0.683 toast key=offline_saved
//   90 1.500 sent type=7 on 127.0.0.1:4100
// Scene changes carry the registry name (or "-" for a scene built
// otherwise); toasts and notice boxes the string.xml key of their text, or
// the text itself when no key reads so; messages their type number and
// connection. Lines go to the stream as they happen. While it exists the
// trace is the one notice observer of the kit and traffic observer of the
// protocol layer.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "net/Traffic.h"

namespace engine {
class Scene;
}

namespace app {

class SessionTrace {
public:
    // `texts` maps each display text to the key it is read under.
    SessionTrace(std::ostream& out, std::map<std::string, std::string> texts);
    ~SessionTrace();
    SessionTrace(const SessionTrace&) = delete;
    SessionTrace& operator=(const SessionTrace&) = delete;

    // The keys of the string.xml in the assets folder, by text.
    static std::map<std::string, std::string> textKeys(const std::string& assetsFolder);

    // Once a frame on the engine thread: the scene change since the last
    // call, and the messages other threads reported meanwhile.
    void poll();
    void line(const std::string& event);
    // How many messages of the type were received, as far as poll() has seen.
    std::uint64_t receivedCount(long type) const;

private:
    struct Message {
        net::TrafficDirection direction;
        std::string connection;
        long type;
    };
    void shown(const char* kind, const std::string& text);

    std::ostream& out_;
    const std::map<std::string, std::string> texts_;
    const engine::Scene* scene_ = nullptr;
    std::string sceneName_;

    std::mutex messagesLock_;  // guards messages_
    std::vector<Message> messages_;
    std::vector<Message> taken_;  // engine thread only; kept to avoid allocation
    std::map<long, std::uint64_t> received_;  // engine thread only
};

}  // namespace app
