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
class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> call);
    CallFunc* clone() const override;

private:
    explicit CallFunc(std::function<void()> call) : call_(std::move(call)) {}
    void execute() override;
    std::function<void()> call_;
};

class Show : public InstantAction {
public:
    static Show* create();
    Show* clone() const override { return create(); }

private:
    void execute() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    Hide* clone() const override { return create(); }

private:
    void execute() override;
};

class Place : public InstantAction {
public:
    static Place* create(const Point& position);
    Place* clone() const override { return create(position_); }

private:
    explicit Place(const Point& position) : position_(position) {}
    void execute() override;
    Point position_;
};

// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override { return create(cleanup_); }

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    void execute() override;
    bool cleanup_;
};

}  // namespace engine
