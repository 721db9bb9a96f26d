/*
 * Turns the game's sound requests into calls on one replaceable backend. AudioEngine limits the
 * numbers, picks effect ids and remembers the music state and volumes, and the backend's answer to
 * a play request decides what it remembers. The headless backend plays nothing, records each call
 * it is given and keeps one flag for whether music is active. A null backend is replaced by a
 * headless one, so the engine has one to call from construction on.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The finiteness test comes first because std::clamp hands NaN back unchanged. Infinity also takes
// the fallback instead of the nearer limit: a pitch of 20 becomes 8, an infinite pitch becomes 1.
float clamped(float value, float low, float high, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.f;

AudioCall makeCall(const char* op, const std::string& path = {}, EffectId id = kNoEffect, bool loop = false,
                   const EffectParams& params = {}, float volume = 0.f) {
    AudioCall call;
    call.op = op;
    call.path = path;
    call.id = id;
    call.loop = loop;
    call.params = params;
    call.volume = volume;
    return call;
}
}  // namespace

// A machine without a sound device plays the whole game on this backend, so
// the record keeps only the latest calls.
void HeadlessAudioBackend::record(AudioCall call) {
    // Dropping the older half at once spreads the cost of shifting the vector: at 4096 entries
    // 2048 go, the new call makes 2049, and the next 2047 calls need no erase.
    if (calls_.size() >= kMaxRecordedCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kMaxRecordedCalls / 2));
    calls_.push_back(std::move(call));
}

void HeadlessAudioBackend::preloadEffect(const std::string& path) {
    record(makeCall("preloadEffect", path));
}

void HeadlessAudioBackend::preloadMusic(const std::string& path) {
    record(makeCall("preloadMusic", path));
}

bool HeadlessAudioBackend::playEffect(EffectId id, const std::string& path, bool loop, const EffectParams& params) {
    record(makeCall("playEffect", path, id, loop, params));
    return true;
}

void HeadlessAudioBackend::stopEffect(EffectId id) {
    record(makeCall("stopEffect", {}, id));
}

void HeadlessAudioBackend::stopAllEffects() {
    record(makeCall("stopAllEffects"));
}

bool HeadlessAudioBackend::playMusic(const std::string& path, bool loop) {
    record(makeCall("playMusic", path, kNoEffect, loop));
    // Pausing leaves this flag set, so it is the engine's MusicState that tells a paused track
    // from a playing one.
    musicActive_ = true;
    return true;
}

void HeadlessAudioBackend::pauseMusic() {
    record(makeCall("pauseMusic"));
}

void HeadlessAudioBackend::resumeMusic() {
    record(makeCall("resumeMusic"));
}

void HeadlessAudioBackend::stopMusic() {
    record(makeCall("stopMusic"));
    musicActive_ = false;
}

void HeadlessAudioBackend::setMusicVolume(float volume) {
    record(makeCall("setMusicVolume", {}, kNoEffect, false, {}, volume));
}

void HeadlessAudioBackend::setEffectsVolume(float volume) {
    record(makeCall("setEffectsVolume", {}, kNoEffect, false, {}, volume));
}

AudioEngine::AudioEngine() : AudioEngine(std::make_unique<HeadlessAudioBackend>()) {}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>()) {}

AudioEngine& AudioEngine::shared() {
    static AudioEngine instance;
    return instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is silenced while it still exists; the assignment below destroys it.
    backend_->stopAllEffects();
    backend_->stopMusic();
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
    // The new backend starts without a track but is given the current volumes, which it could not
    // know otherwise.
    music_ = MusicState::kStopped;
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    backend_->preloadEffect(path);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    backend_->preloadMusic(path);
}

EffectId AudioEngine::playEffect(const std::string& path, bool loop, const EffectParams& params) {
    EffectParams safe;
    safe.pitch = clamped(params.pitch, kMinPitch, kMaxPitch, 1.f);
    safe.pan = clamped(params.pan, -1.f, 1.f, 0.f);
    safe.gain = clamped(params.gain, 0.f, 1.f, 1.f);
    // Ids start at 1 and skip 0 on wrap-around, so kNoEffect never names a sound.
    EffectId id = lastEffect_ + 1;
    if (id == kNoEffect) id = 1;
    // The id is stored only after the backend accepts it, so a refused start uses none up: with
    // lastEffect_ at 4, a refused 5 is offered again next time.
    if (!backend_->playEffect(id, path, loop, safe)) return kNoEffect;
    lastEffect_ = id;
    return id;
}

void AudioEngine::stopEffect(EffectId id) {
    if (id == kNoEffect) return;
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    music_ = backend_->playMusic(path, loop) ? MusicState::kPlaying : MusicState::kStopped;
}

void AudioEngine::pauseBackgroundMusic() {
    // An already paused track also lands here and stays kPaused, so it can still be resumed.
    if (!isMusicPlaying()) {
        // A track that ended by itself has nothing left to pause or resume.
        if (music_ == MusicState::kPlaying) music_ = MusicState::kStopped;
        return;
    }
    backend_->pauseMusic();
    music_ = MusicState::kPaused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (music_ != MusicState::kPaused) return;
    backend_->resumeMusic();
    music_ = MusicState::kPlaying;
}

void AudioEngine::stopBackgroundMusic() {
    if (music_ == MusicState::kStopped) return;
    backend_->stopMusic();
    music_ = MusicState::kStopped;
}

bool AudioEngine::isMusicPlaying() const {
    // Both halves are needed: the state does not change when a track ends by itself, and the
    // headless backend still counts a paused track as active.
    return music_ == MusicState::kPlaying && backend_->isMusicActive();
}

void AudioEngine::setMusicVolume(float volume) {
    if (!std::isfinite(volume)) return;
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    if (!std::isfinite(volume)) return;
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
