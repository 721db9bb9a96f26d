/*
 * Builds a single screen out of engine widgets and answers their callbacks. init places the fixed
 * art, creates the status label and then runs the four builders; the pointers they store are used
 * later by the touch handlers, the table callbacks and update. Button presses, chosen rows and the
 * back key's release all end in setStatus, which writes one shared label. The table pulls its rows
 * from this scene through the data source methods, and update rebuilds the waving mesh each frame.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "engine/CompositeActions.h"
#include "engine/EventDispatcher.h"
#include "engine/InstantActions.h"
#include "engine/Layer.h"
#include "engine/ParticleEmitter.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "shell/HostBridge.h"

namespace app {
namespace {

constexpr const char* kFont = "fonts/arial.ttf";
constexpr std::size_t kRows = 30;
constexpr int kRowLabelTag = 1;

// The touch is carried into the node's own space, so the rectangle can start at the origin
// wherever the node stands in the scene.
bool inside(const engine::Node& node, const engine::Point& world) {
    return engine::Rect(engine::Point(), node.getContentSize()).contains(node.convertToNodeSpace(world));
}

}  // namespace

DemoScene* DemoScene::create() {
    return engine::createNode<DemoScene>();
}

DemoScene::~DemoScene() {
    // The table view asks this scene for cells; it must not outlive it.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

bool DemoScene::init() {
    VornScene::init();
    registerBackPressed();
    addChild(engine::ColorLayer::create({16, 40, 72, 255}), -10);

    auto* logo = engine::Sprite::create("logo.png");
    logo->setScale(0.5f);
    logo->setPosition({130, 410});
    addChild(logo);
    for (int i = 0; i < 4; ++i) {
        auto* spinner = engine::Sprite::create("load" + std::to_string(i + 1) + ".png");
        spinner->setPosition({60.f + 70.f * static_cast<float>(i), 300.f});
        spinner->setRotation(22.5f * static_cast<float>(i));
        addChild(spinner);
    }

    auto* title = engine::Label::createWithTrueType("Fish table: engine demo", kFont, 28);
    title->setPosition({560, 440});
    title->setColor({255, 220, 90});
    addChild(title);

    // Created before the builders run, because their callbacks write to this label through
    // setStatus, which does not test the pointer.
    status_ = engine::Label::createWithTrueType("", kFont, 18, engine::TextAlign::Left, 340.f);
    status_->setAnchorPoint({0.f, 1.f});
    status_->setPosition({20, 240});
    addChild(status_, 5);
    setStatus("Press the green button, scroll the list, type in the box. Escape is the back key.");

    buildButton();
    buildTable();
    buildEditBox();
    buildEffects();

    engine::KeyListener keys;
    keys.onReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) setStatus("Back key released.");
    };
    engine::EventDispatcher::instance().addKeyListener(std::move(keys), this);
    return true;
}

void DemoScene::buildButton() {
    button_ = engine::Sprite::create("btn_green.png");
    button_->setPosition({110, 110});
    addChild(button_, 2);
    auto* caption = engine::Label::createWithTrueType("Press", kFont, 20);
    caption->setPosition({60, 25});
    button_->addChild(caption);
    engine::TouchListener l;
    l.swallowTouches = true;
    l.onBegan = [this](const engine::Touch& t) {
        if (!button_->isVisible() || !inside(*button_, t.location)) return false;
        button_->setColor({127, 127, 127});
        return true;
    };
    // The tint is undone before the position test, so a finger that slid off the button does not
    // leave it grey; only a release inside counts as a press.
    l.onEnded = [this](const engine::Touch& t) {
        button_->setColor({255, 255, 255});
        if (!inside(*button_, t.location)) return;
        ++clicks_;
        burstCoins(button_->getPosition());
        setStatus("Button pressed " + std::to_string(clicks_) + (clicks_ == 1 ? " time." : " times."));
    };
    engine::EventDispatcher::instance().addTouchListener(std::move(l), button_);
}

void DemoScene::buildTable() {
    auto* frame = engine::ColorLayer::create({0, 178, 191, 100}, 340, 330);
    frame->setPosition({440, 40});
    addChild(frame, 1);
    table_ = engine::TableView::create(this, {320, 310});
    table_->setDelegate(this);
    table_->setPosition({450, 50});
    addChild(table_, 2);
}

void DemoScene::buildEditBox() {
    editBox_ = engine::EditBox::create({312, 53}, engine::NineSliceSprite::createWithSpriteFrameName("edittext.png"));
    editBox_->setFont(kFont, 20);
    editBox_->setPlaceholder("Your name");
    editBox_->setPlaceholderFontColor({160, 160, 160});
    editBox_->setFontColor({255, 255, 255});
    editBox_->setMaxLength(12);
    editBox_->setInputMode(engine::InputMode::Sensitive);
    editBox_->setReturnType(engine::ReturnKey::Done);
    editBox_->setPosition({200, 40});
    addChild(editBox_, 2);
}

void DemoScene::buildEffects() {
    // A radial timer filling and emptying for ever.
    auto* timer = engine::ProgressTimer::create(engine::Sprite::create("load1.png"));
    timer->setType(engine::ProgressKind::Radial);
    timer->setPosition({340, 410});
    timer->setColor({255, 200, 80});
    timer->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ProgressTo::create(1.5, 100), engine::ProgressTo::create(1.5, 0)})));
    addChild(timer, 2);

    // A card drawn once into a render texture, then shown as a waving mesh.
    auto* card = engine::RenderTexture::create(120, 60);
    auto* face = engine::ColorLayer::create({200, 60, 60, 255}, 120, 60);
    auto* text = engine::Label::createWithTrueType("mesh", kFont, 24);
    text->setPosition({60, 30});
    // Face and text are drawn only here, between begin and end, and never join the scene; the text
    // comes second so that it lies on the face.
    card->begin();
    card->drawNode(*face);
    card->drawNode(*text);
    card->end();
    mesh_ = engine::TexturedMesh::createWithTexture(card->getTexture());
    mesh_->setPosition({40, 150});
    addChild(mesh_, 2);
    // Scheduled only once mesh_ is set, because update uses it without a test.
    scheduleUpdate();
}

void DemoScene::onBackPressed() {
    HostBridge::showDialogQuit();
}

void DemoScene::update(float dt) {
    // Two strips of a 120 x 60 grid whose top edge waves.
    clock_ += dt;
    auto& v = mesh_->vertices();
    v.clear();
    constexpr int kColumns = 12;
    // Each strip has 13 columns of two vertices, 26 in all, and the loops below push one whole
    // strip after the other, 52 vertices together. The loop order must stay row, column, pair, or
    // the strips would be cut in the wrong places.
    mesh_->setStripLength((kColumns + 1) * 2);
    for (int row = 0; row < 2; ++row)
        for (int q = 0; q <= kColumns; ++q)
            for (int k = 0; k < 2; ++k) {
                const float u = static_cast<float>(q) / kColumns;
                const float t = static_cast<float>(row + k) / 2.f;
                // The factor t holds the bottom edge still (t 0), moves the middle by up to 3 and
                // the top by up to 6. Both strips compute the same points at t 0.5, so no gap
                // opens between them.
                const float wave = std::sin(clock_ * 4.f + u * 6.f) * 6.f * t;
                v.push_back({{u * 120.f, t * 60.f + wave}, {u, 1.f - t}, {255, 255, 255, 255}});
            }
}

// A burst emits for 0.3 seconds at 80 a second, about 24 stars, in a fan of 60 either side of
// straight up, and gravity then pulls them down. The emitter removes itself when finished, so
// repeated presses do not pile up nodes in the scene.
void DemoScene::burstCoins(const engine::Point& where) {
    engine::ParticleConfig coins;
    coins.duration = 0.3f;
    coins.emissionRate = 80.f;
    coins.speed = 140.f;
    coins.angle = 90.f;
    coins.angleVariance = 60.f;
    coins.gravity = {0.f, -300.f};
    auto* burst = engine::ParticleEmitter::create("star.png", coins);
    burst->setPosition(where);
    burst->setAutoRemoveOnFinish(true);
    addChild(burst, 6);
}

engine::Point DemoScene::buttonCentre() const {
    return button_->getPosition();
}
engine::Point DemoScene::editBoxCentre() const {
    return editBox_->getPosition();
}

void DemoScene::setStatus(const std::string& text) {
    status_->setString(text);
}

std::size_t DemoScene::numberOfCellsInTableView(engine::TableView&) {
    return kRows;
}

// Rows 0, 5, 10 and so on are taller: 6 rows of 60 and 24 of 44 make 1416, well over the 310 the
// table shows, so the list has to scroll.
engine::Size DemoScene::tableCellSizeForIndex(engine::TableView&, std::size_t idx) {
    return {320, idx % 5 == 0 ? 60.f : 44.f};
}

engine::TableViewCell* DemoScene::tableCellAtIndex(engine::TableView& table, std::size_t idx) {
    engine::TableViewCell* cell = table.dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        auto* stripe = engine::ColorLayer::create({255, 255, 255, 40}, 316, 40);
        stripe->setPosition({2, 2});
        cell->addChild(stripe, -1);
        auto* label = engine::Label::createWithTrueType("", kFont, 18);
        label->setAnchorPoint({0.f, 0.5f});
        label->setPosition({12, 22});
        cell->addChild(label, 1, kRowLabelTag);
    }
    // Text and colour are set for new and reused cells alike, since a reused one still carries
    // those of the row it showed before. The cast relies on the tag given when the cell was built.
    auto* label = static_cast<engine::Label*>(cell->getChildByTag(kRowLabelTag));
    label->setString("Table " + std::to_string(idx + 1) + (idx % 5 == 0 ? "  (rank room)" : ""));
    label->setColor(idx % 5 == 0 ? engine::Color3{255, 255, 0} : engine::Color3{255, 255, 255});
    return cell;
}

void DemoScene::tableCellTouched(engine::TableView&, engine::TableViewCell& cell) {
    setStatus("Row " + std::to_string(cell.getIdx() + 1) + " chosen.");
}

}  // namespace app
