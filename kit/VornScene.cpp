/*
 * Gives screens their common behaviour: the back key, sound, toasts, lasting notices, purchase
 * reports and waiting for outcomes. Scrolling toasts take turns through toastQueue_: the text on
 * show stays at the front until it has crossed the screen, then showNextToast drops it and starts
 * the next. Outcomes are polled: watchOutcomes stores a source with its handlers, and pollOutcomes
 * takes codes from it, hides the loading sign and runs a handler or fills the notice. Leaving the
 * scene abandons the sources.
 */
#include "kit/VornScene.h"

#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/Label.h"
#include "engine/Settings.h"
#include "engine/Tween.h"
#include "kit/BackKeyCloser.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/Design.h"
#include "kit/Loading.h"
#include "kit/NoticeWatch.h"
#include "kit/PurchaseReport.h"
#include "kit/Texts.h"

namespace {

constexpr float kStripY = 440.f;
constexpr float kBoxTextMargin = 6.f;
constexpr float kBoxWidthPadding = 20.f;

}  // namespace

VornScene* VornScene::create() {
    return engine::createNode<VornScene>();
}

VornScene* VornScene::createWithPhysics() {
    return create();
}

VornScene::VornScene() = default;
VornScene::~VornScene() = default;

bool VornScene::init() {
    return engine::Scene::init();
}

void VornScene::onExit() {
    for (const OutcomeWatch& watch : outcomeWatches_) {
        // A source may come without an abandon function, so it is tested before the call.
        if (watch.source.abandon) watch.source.abandon();
    }
    engine::Scene::onExit();
}

void VornScene::addLayer(engine::Layer* layer) {
    layer_ = layer;
    addChild(layer);
}

void VornScene::registerBackPressed() {
    auto& dispatcher = engine::EventDispatcher::instance();
    // Screens register again when they come back from a pause; the key must
    // still reach onBackPressed() once.
    if (backKeyListener_ != 0) dispatcher.removeListener(backKeyListener_);
    engine::KeyListener listener;
    listener.onReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back) handleBackKey();
    };
    // The id is kept so that the next registration can remove this listener; 0 means none has been
    // registered yet.
    backKeyListener_ = dispatcher.addKeyListener(std::move(listener), this);
}

void VornScene::handleBackKey() {
    // An open box or notice closes first; the screen's own back waits until none shows.
    if (const kit::BackKeyCloser* closer = kit::BackKeyCloser::findFrontMost(this)) {
        closer->close();
        // Closing a box uses up the key press, so onBackPressed needs another one.
        return;
    }
    onBackPressed();
}

// --- sound -----------------------------------------------------------------

void VornScene::playSound(const std::string& name) {
    engine::EffectParams params;
    params.pitch = 1.f;
    params.pan = 0.f;
    params.gain = 1.f;
    engine::AudioEngine::shared().playEffect(name, false, params);
}

void VornScene::playSound(const std::string& name, const std::string& settingKey) {
    // A setting that was never saved counts as on.
    if (!engine::Settings::shared().getBool(settingKey, true)) return;
    playSound(name);
}

void VornScene::playMusic(const std::string& name) {
    // Checked only when music is about to start; nothing here stops music already playing when the
    // setting is turned off.
    if (!engine::Settings::shared().getBool(kMusicKey, true)) return;
    engine::AudioEngine::shared().playBackgroundMusic(name, true);
}

// --- toasts ----------------------------------------------------------------

void VornScene::showToast(const std::string& text) {
    kit::noticeShown("toast", text);
    // Read before the push, which would make the queue non-empty. An empty queue means no strip is
    // scrolling, so this text can start now; otherwise it waits for showNextToast.
    const bool idle = toastQueue_.empty();
    toastQueue_.push_back(text);
    if (idle) showToastReal(text);
}

void VornScene::showToast(const std::string& text, float width, const engine::Point& position) {
    kit::noticeShown("toast", text);
    const bool idle = toastQueue_.empty();
    toastQueue_.push_back(text);
    if (idle) showToastReal(text, width, position);
}

void VornScene::showToastReal(const std::string& text) {
    engine::ColorLayer* strip = engine::ColorLayer::create(kit::kDimShade, kit::kScreenWidth, kToastStripHeight);
    strip->setPosition({0.f, kStripY});
    addChild(strip);

    engine::Label* label = engine::Label::createWithBitmapFont(kToastFont, text, engine::TextAlign::Left);
    const float w = label->getContentSize().width;
    const float y = kToastStripHeight / 2.f;
    label->setPosition({w / 2.f + kit::kScreenWidth, y});
    strip->addChild(label);

    // The label starts just beyond the right edge and ends just beyond the left. On a screen 800
    // wide, a text of 200 goes from centre 900 to -100, which is 1000 units or w plus the screen
    // width. Dividing by a fixed speed makes long texts take longer instead of running faster.
    const double seconds = (w + kit::kScreenWidth) / kToastScrollSpeed;
    // The strip is removed last, because the label running this sequence is its child and goes
    // with it.
    label->runAction(engine::Sequence::create({
        engine::MoveTo::create(seconds, {-w / 2.f, y}),
        engine::Call::create([this] { showNextToast(); }),
        engine::Call::create([strip] { strip->removeFromParent(); }),
    }));
}

// Neither adds the box to the scene nor touches the queue; the two callers decide how long the box
// stays.
engine::ColorLayer* VornScene::buildBoxedNotice(const std::string& text, float width, const engine::Point& position) {
    engine::ColorLayer* box = engine::ColorLayer::create(kit::kDimShade, width, kToastStripHeight);
    // The cast drops the fraction: a width of 200.5 gives lines of 194.
    const float lineWidth = static_cast<float>(static_cast<int>(width - kBoxTextMargin));
    engine::Label* label = engine::Label::createWithBitmapFont(kToastFont, text, engine::TextAlign::Center, lineWidth);
    box->addChild(label);

    // A short text gets a box only as wide as itself plus a margin.
    engine::Label* oneLine = engine::Label::createWithBitmapFont(kToastFont, text, engine::TextAlign::Left);
    // This label is only measured and never added. The wrapped one cannot tell how wide the text
    // would be on a single line.
    const float singleLineWidth = oneLine->getContentSize().width;
    // With width 300, a text of 120 gets a box of 140, while one of 400 keeps 300 and wraps.
    const float boxWidth = width > singleLineWidth ? singleLineWidth + kBoxWidthPadding : width;
    const float boxHeight = label->getContentSize().height + kBoxTextMargin;

    // The height follows the number of wrapped lines, so the box gets its final size here, before
    // the label is centred in it.
    box->setContentSize({boxWidth, boxHeight});
    label->setPosition({boxWidth / 2.f, boxHeight / 2.f});
    // The given position is the centre of the box, while the layer is placed by its corner.
    box->setPosition({position.x - boxWidth / 2.f, position.y - boxHeight / 2.f});
    return box;
}

void VornScene::showToastReal(const std::string& text, float width, const engine::Point& position) {
    // Popping an empty queue is undefined, so a call with nothing queued shows nothing.
    if (toastQueue_.empty()) return;
    engine::ColorLayer* box = buildBoxedNotice(text, width, position);
    addChild(box);
    // Unlike a strip, a boxed text leaves the queue as soon as it is up, so the next toast does
    // not wait for the box to go.
    toastQueue_.pop_front();
    engine::Node* label = box->getChildren().front();
    label->runAction(engine::Sequence::create({
        engine::Delay::create(kBoxedToastSeconds),
        engine::Call::create([box] { box->removeFromParent(); }),
    }));
}

// Puts up a notice with no timer, bypassing the queue; the tag lets other code find and remove it.
// The unnamed int is not read and just selects this overload.
void VornScene::showToastReal(const std::string& text, float width, const engine::Point& position, int /*value*/) {
    kit::noticeShown("toast", text);
    engine::ColorLayer* box = buildBoxedNotice(text, width, position);
    box->setTag(kLastingNoticeTag);
    addChild(box);
}

void VornScene::showNextToast() {
    // The front entry is the text that has just finished scrolling.
    if (!toastQueue_.empty()) toastQueue_.pop_front();
    if (!toastQueue_.empty()) showToastReal(toastQueue_.front());
}

// --- purchase report -----------------------------------------------------------

void VornScene::sendInfomationIAP(const std::string& productCode, const std::string& itemCode,
                                  const std::string& username, const std::string& deviceId) {
    kit::PurchaseInfo info;
    info.productCode = productCode;
    info.itemCode = itemCode;
    info.username = username;
    info.deviceId = deviceId;
    kit::PurchaseReport::send(std::move(info));
}

// --- outcome slots ---------------------------------------------------------------

void VornScene::watchOutcomes(kit::OutcomeSource source, OutcomeHandlers handlers, Loading* loading,
                              BoxNotice* notice) {
    outcomeWatches_.push_back({std::move(source), std::move(handlers), loading, notice});
    // One scheduled poll serves all watches, so later ones do not start another.
    if (!isScheduled(kOutcomePoll)) schedule(kOutcomePoll, [this](float) { pollOutcomes(); });
}

void VornScene::pollOutcomes() {
    // A handler may start another watch, which would move the list under the loop.
    for (std::size_t i = 0; i < outcomeWatches_.size(); ++i) {
        const OutcomeWatch& watch = outcomeWatches_[i];
        const std::string code = watch.source.take ? watch.source.take() : std::string();
        // Nothing has arrived yet, or the source has no take function.
        if (code.empty()) continue;
        // Any code ends the wait, whether or not a handler is listed for it.
        if (watch.loading) watch.loading->hide();
        const auto handled = watch.handlers.find(code);
        if (handled != watch.handlers.end()) {
            // A code listed with an empty handler counts as dealt with: nothing runs and no notice
            // appears.
            if (handled->second) {
                const auto handler = handled->second;  // the watch may move while it runs
                handler();
            }
            // Do not read watch after the handler has run, since the reference may no longer be
            // valid.
            continue;
        }
        // Without a notice, an unlisted code is dropped once the loading sign is hidden.
        if (!watch.notice) continue;
        // The code itself serves as the text key, so a new outcome needs a text under its own
        // name.
        BoxNoticeManager::getBoxNotice(watch.notice.get(), kit::tr("notice"), kit::tr(code));
        watch.notice->setVisible(true);
    }
}
