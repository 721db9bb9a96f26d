// Actions that happen at once: calling a function, showing, hiding, placing
// and removing the node. Mostly parts of sequences ("after the fade, remove
// the label").
#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

// The callable may do anything: stop or replace the actions of its own node,
// remove the node or its parent, replace the scene. The node and the action
// stay alive until it returns.
class Call : public ImmediateAction {
public:
    static Call* create(std::function<void()> call);
    Call* clone() const override;

private:
    explicit Call(std::function<void()> call) : call_(std::move(call)) {}
    void execute() override;
    std::function<void()> call_;
};

class Show : public ImmediateAction {
public:
    static Show* create();
    Show* clone() const override { return create(); }

private:
    void execute() override;
};

class Hide : public ImmediateAction {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }

private:
    void execute() override;
};

class PlaceAt : public ImmediateAction {
public:
    static PlaceAt* create(const Point& position);
    PlaceAt* clone() const override { return create(position_); }

private:
    explicit PlaceAt(const Point& position) : position_(position) {}
    void execute() override;
    Point position_;
};

// Removes the node from its parent (with clean-up by default).
class RemoveNode : public ImmediateAction {
public:
    static RemoveNode* create(bool cleanup = true);
    RemoveNode* clone() const override { return create(cleanup_); }

private:
    explicit RemoveNode(bool cleanup) : cleanup_(cleanup) {}
    void execute() override;
    bool cleanup_;
};

}  // namespace engine
