// The offline table's quest box: the number of the quest under way, one row
// per target with its progress, and the reward. The offline table opens it
// from its quest button and refreshes it while it shows when a target moves;
// it is its own dimming layer, which takes every touch around the box while
// it shows, so that only the close button takes taps.
#pragma once

#include <functional>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "table/TaskGame.h"

namespace table {

class QuestBox : public engine::ColorLayer {
public:
    // closed runs when the player closes the box.
    static QuestBox* create(std::function<void()> closed);
    explicit QuestBox(std::function<void()> closed);

    void show(int taskIndex, const TaskGame& task);
    void showTask(const TaskGame& task);
    void close();

    engine::Sprite* box() const { return box_; }

private:
    void build();
    void addRow(float y, const std::string& text, engine::Node* icon, const std::string& value);

    std::function<void()> closed_;
    engine::Sprite* box_ = nullptr;
    engine::Label* number_ = nullptr;
    engine::Node* rows_ = nullptr;
};

}  // namespace table
