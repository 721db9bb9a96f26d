// Sound for the whole game: short effects and one background music track,
// with volumes. AudioEngine keeps the state the game asks about (effect ids,
// whether music plays, the volumes) and hands the work to an AudioBackend.
// The default backend is headless: it plays nothing and records every call,
// which tests read back. A window backend implements the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using EffectId = std::uint32_t;
constexpr EffectId kNoEffect = 0;

struct EffectParams {
    float pitch = 1.f;  // playback rate, above 0
    float pan = 0.f;    // -1 left to 1 right
    float gain = 1.f;   // 0 to 1, multiplied by the effect volume
};

// What a sound system must do. Paths are as the game names them; the backend
// resolves them. Calls arrive on the engine thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    virtual void preloadMusic(const std::string& path) = 0;
    // Starts an effect under the id the engine chose; false when it cannot play.
    virtual bool playEffect(EffectId id, const std::string& path, bool loop, const EffectParams& params) = 0;
    virtual void stopEffect(EffectId id) = 0;
    virtual void stopAllEffects() = 0;

    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // False once a track that does not loop has ended by itself.
    virtual bool isMusicActive() const = 0;

    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// One call the headless backend received, for tests to compare.
struct AudioCall {
    std::string op;  // the backend method's name, e.g. "playEffect"
    std::string path;
    EffectId id = kNoEffect;
    bool loop = false;
    EffectParams params;
    float volume = 0.f;
};

class HeadlessAudioBackend : public AudioBackend {
public:
    // The record holds the latest calls, at most this many.
    static constexpr std::size_t kMaxRecordedCalls = 4096;

    void preloadEffect(const std::string& path) override;
    void preloadMusic(const std::string& path) override;
    bool playEffect(EffectId id, const std::string& path, bool loop, const EffectParams& params) override;
    void stopEffect(EffectId id) override;
    void stopAllEffects() override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicActive() const override { return musicActive_; }
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Lets a test end the current track as if it had played to its end.
    void finishMusic() { musicActive_ = false; }

private:
    void record(AudioCall call);

    std::vector<AudioCall> calls_;
    bool musicActive_ = false;
};

class AudioEngine {
public:
    // With the headless backend.
    AudioEngine();
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    static AudioEngine& shared();

    // Swaps the backend; music and effects of the old one are stopped.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void preloadEffect(const std::string& path);
    void preloadBackgroundMusic(const std::string& path);

    // Returns the new effect's id, or kNoEffect when the backend cannot play it.
    // Pitch, pan and gain are clamped to their ranges.
    EffectId playEffect(const std::string& path, bool loop = false, const EffectParams& params = {});
    void stopEffect(EffectId id);
    void stopAllEffects();

    void playBackgroundMusic(const std::string& path, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isMusicPlaying() const;

    // Volumes are clamped to [0, 1]; a value that is not a number is ignored.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

private:
    enum class MusicState { kStopped, kPlaying, kPaused };

    std::unique_ptr<AudioBackend> backend_;
    EffectId lastEffect_ = kNoEffect;
    MusicState music_ = MusicState::kStopped;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace engine
