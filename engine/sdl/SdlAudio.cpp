/*
 * Plays effects and music through SDL_mixer, or hands out a silent backend when no sound can be
 * opened. createAudioBackend() sets up SDL audio and the mixer, and the destructor of the backend
 * takes them down again. Effects are loaded once per path and kept in a cache, while music has a
 * single place that a new path replaces. Two maps link effect ids and channels in both directions,
 * so that a stop request can tell whether the channel is still its own.
 */
#include "engine/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace engine::sdl {
namespace {

// Distinct sound files kept loaded at most; past this the cache starts over.
constexpr std::size_t kMaxCachedSounds = 256;

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// Maps 0 to 1 onto the mixer's 0 to 128, clamping first: 0.4 gives 51.2 and so 51.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
public:
    explicit MixerBackend(PathResolver resolve) : resolve_(std::move(resolve)) {}

    // Sounds are halted before they are freed, and freed before the mixer closes. Left to the
    // members' own destructors, the freeing would happen only after Mix_CloseAudio().
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        music_.reset();
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void preloadEffect(const std::string& path) override { chunk(path); }
    void preloadMusic(const std::string& path) override { loadMusic(path); }

    bool playEffect(EffectId id, const std::string& path, bool loop, const EffectParams& params) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return false;
        // Channel -1 asks for any free channel. When all are busy the call fails and the effect is
        // not played.
        const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return false;
        // Pitch is not offered by the mixer; effects play at their own rate.
        Mix_Volume(channel, mixVolume(params.gain * effectsVolume_));
        const float pan = std::clamp(params.pan, -1.f, 1.f);
        // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives 128 on the left and 255
        // on the right.
        Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.f, 1.f - pan))),
                       static_cast<Uint8>(std::lround(255 * std::min(1.f, 1.f + pan))));
        channelOf_[id] = channel;
        idOnChannel_[channel] = id;
        return true;
    }

    void stopEffect(EffectId id) override {
        const auto it = channelOf_.find(id);
        if (it == channelOf_.end()) return;
        // The channel may since play a newer effect; only stop our own.
        if (idOnChannel_[it->second] == id) Mix_HaltChannel(it->second);
        // Forgotten in either case, so stopping the same id again does nothing.
        channelOf_.erase(it);
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        channelOf_.clear();
        idOnChannel_.clear();
    }

    bool playMusic(const std::string& path, bool loop) override {
        // Halts first, so the same path starts again from the beginning, and the old music is
        // silent even if the new one fails to load.
        Mix_HaltMusic();
        if (!loadMusic(path)) return false;
        Mix_VolumeMusic(mixVolume(musicVolume_));
        // Mix_PlayMusic counts plays where Mix_PlayChannel counts repeats, hence 1 here and 0
        // there for playing once.
        return Mix_PlayMusic(music_.get(), loop ? -1 : 1) == 0;
    }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void stopMusic() override { Mix_HaltMusic(); }
    // Paused music still counts as active, since Mix_PlayingMusic ignores pausing.
    bool isMusicActive() const override { return Mix_PlayingMusic() != 0; }

    void setMusicVolume(float volume) override {
        musicVolume_ = volume;
        Mix_VolumeMusic(mixVolume(volume));
    }
    void setEffectsVolume(float volume) override {
        effectsVolume_ = volume;
        Mix_Volume(-1, mixVolume(volume));
    }

private:
    Mix_Chunk* chunk(const std::string& path) {
        const auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second.get();
        // A chunk must not be freed while a channel plays it, so a full cache cuts off all running
        // effects before it is emptied.
        if (chunks_.size() >= kMaxCachedSounds) {
            Mix_HaltChannel(-1);
            chunks_.clear();
        }
        ChunkPtr c(Mix_LoadWAV(resolve_(path).c_str()));
        if (!c) std::printf("audio: cannot load %s\n", path.c_str());
        auto& slot = chunks_[path];
        // A failed load is stored as null, so the file is not tried or reported again until the
        // cache is emptied.
        slot = std::move(c);
        return slot.get();
    }

    bool loadMusic(const std::string& path) {
        if (music_ && musicPath_ == path) return true;
        // Loading a different path, even as a preload, stops the current music, because its
        // Mix_Music is replaced below.
        Mix_HaltMusic();
        // Opened as a stream so that the mixer tells the format by content: a
        // loader keyed on the ".mp3" name would refuse WAV data under it.
        SDL_RWops* file = SDL_RWFromFile(resolve_(path).c_str(), "rb");
        // The 1 hands the stream over to the mixer, which closes it, so it must not be closed
        // here.
        music_.reset(file ? Mix_LoadMUS_RW(file, 1) : nullptr);
        musicPath_ = music_ ? path : std::string();
        if (!music_) std::printf("audio: cannot load %s\n", path.c_str());
        return music_ != nullptr;
    }

    PathResolver resolve_;
    std::unordered_map<std::string, ChunkPtr> chunks_;
    MusicPtr music_;
    std::string musicPath_;
    std::unordered_map<EffectId, int> channelOf_;
    std::unordered_map<int, EffectId> idOnChannel_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace

std::unique_ptr<AudioBackend> createAudioBackend(PathResolver resolve) {
    // Calling an empty std::function throws, so a missing resolver is replaced by one that returns
    // the path unchanged.
    if (!resolve) resolve = [](const std::string& p) { return p; };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::printf("audio: no sound system, playing silent\n");
        return std::make_unique<HeadlessAudioBackend>();
    }
    Mix_Init(MIX_INIT_MP3);
    // Stereo at 44100 Hz with a buffer of 1024 samples, about 23 ms of sound. If this fails, the
    // steps above are undone in reverse order.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::printf("audio: no audio device, playing silent\n");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<HeadlessAudioBackend>();
    }
    // Sets how many effects can sound at once: while 16 are playing, playEffect() returns false
    // for another.
    Mix_AllocateChannels(16);
    return std::make_unique<MixerBackend>(std::move(resolve));
}

}  // namespace engine::sdl
