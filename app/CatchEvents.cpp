#include "app/CatchEvents.h"

#include "engine/Director.h"
#include "table/GameScene.h"

namespace app {
namespace {

struct CatchEvent {
    const char* name;
    void (table::GameScene::*open)();
};

// One row a fish whose catch opens a box; the table calls the same member.
constexpr CatchEvent kEvents[] = {
    {"shark", &table::GameScene::showBoxShark},
    {"maiden", &table::GameScene::showBoxMaiDen},
};

const CatchEvent* find(const std::string& name) {
    for (const CatchEvent& event : kEvents)
        if (name == event.name) return &event;
    return nullptr;
}

}  // namespace

bool isCatchEvent(const std::string& name) {
    return find(name) != nullptr;
}

bool openCatchEvent(const std::string& name) {
    const CatchEvent* event = find(name);
    auto* table = dynamic_cast<table::GameScene*>(engine::Director::instance().getRunningScene());
    if (event == nullptr || table == nullptr) return false;
    (table->*event->open)();
    return true;
}

}  // namespace app
