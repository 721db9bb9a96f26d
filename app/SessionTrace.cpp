/*
 * Writes a running session's events to a stream as text lines. Two observers installed by the
 * constructor feed it: notices are written at once through shown, while traffic reports may come
 * from other threads and wait in messages_ until poll takes them. poll also compares the running
 * scene with the one it last wrote down. Every event ends in line, which stamps it with the engine
 * clock, so poll must be called regularly for scene changes and messages to appear.
 */
#include "app/SessionTrace.h"

#include <tinyxml2.h>

#include <cstdio>
#include <utility>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "kit/NoticeWatch.h"
#include "kit/SceneRegistry.h"
#include "shell/TextEncoding.h"
#include "shell/WXmlReader.h"

namespace app {

SessionTrace::SessionTrace(std::ostream& out, std::map<std::string, std::string> texts)
    : out_(out), texts_(std::move(texts)) {
    kit::setNoticeObserver([this](const char* kind, const std::string& text) { shown(kind, text); });
    net::setTrafficObserver([this](net::TrafficDirection direction, const std::string& connection, long type) {
        std::lock_guard<std::mutex> hold(messagesLock_);
        messages_.push_back({direction, connection, type});
    });
}

// Both observers hold a pointer to this object, so they are replaced with empty ones before the
// members they use are destroyed.
SessionTrace::~SessionTrace() {
    kit::setNoticeObserver({});
    net::setTrafficObserver({});
}

std::map<std::string, std::string> SessionTrace::textKeys(const std::string& assetsFolder) {
    std::map<std::string, std::string> keys;
    WXmlReader reader;
    reader.setResolver([&assetsFolder](const std::string& file) { return assetsFolder + "/" + file; });
    if (!reader.load("string.xml")) return keys;
    const tinyxml2::XMLElement* root = reader.RootElement();
    for (const auto* e = root->FirstChildElement("string"); e != nullptr; e = e->NextSiblingElement("string")) {
        const char* key = e->Attribute("name");
        const char* text = e->GetText();
        // The first key of a text wins, so that the trace names it the same way every run.
        if (key != nullptr) keys.emplace(text != nullptr ? text : "", key);
    }
    return keys;
}

void SessionTrace::poll() {
    const engine::Scene* running = engine::Director::instance().getRunningScene();
    std::string name = kit::SceneRegistry::runningName();
    // Pointer and name are both compared, since a new scene may land at a freed scene's address or
    // carry the old name.
    if (running != scene_ || name != sceneName_) {
        scene_ = running;
        sceneName_ = std::move(name);
        line("scene " + (sceneName_.empty() ? std::string("-") : sceneName_));
    }
    {
        // The swap keeps the lock short: lines are written after it is released, and reporting
        // threads get the vector emptied by the last poll.
        std::lock_guard<std::mutex> hold(messagesLock_);
        taken_.swap(messages_);
    }
    for (const Message& m : taken_) {
        if (m.direction == net::TrafficDirection::Received) ++received_[m.type];
        const char* verb = m.direction == net::TrafficDirection::Sent ? "sent" : "received";
        line(std::string(verb) + " type=" + std::to_string(m.type) + " on " + shell::printableText(m.connection, 80));
    }
    taken_.clear();
}

std::uint64_t SessionTrace::receivedCount(long type) const {
    const auto found = received_.find(type);
    return found == received_.end() ? 0 : found->second;
}

void SessionTrace::line(const std::string& event) {
    char head[48];
    const engine::Clock& clock = engine::Clock::instance();
    std::snprintf(head, sizeof head, "%llu %.3f ", static_cast<unsigned long long>(clock.frameCount()),
                  clock.frameTime());
    out_ << head << event << '\n';
    out_.flush();
}

void SessionTrace::shown(const char* kind, const std::string& text) {
    const auto found = texts_.find(text);
    if (found != texts_.end()) {
        line(std::string(kind) + " key=" + found->second);
    } else {
        line(std::string(kind) + " text=\"" + shell::printableText(text, 120) + "\"");
    }
}

}  // namespace app
