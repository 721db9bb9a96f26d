/*
 * Checks the rules the audio engine adds in front of a backend: new effect ids, clamped numbers,
 * and music calls passed on just when they change the state. A headless backend records the calls
 * it receives, and the tests compare that record with what the engine reports. The fixture hands
 * the backend to the engine and keeps a plain pointer to read the record, valid as long as the
 * engine holds that backend.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using engine::AudioEngine;
using engine::EffectParams;
using engine::HeadlessAudioBackend;

namespace {
struct AudioFixture : ::testing::Test {
    AudioFixture() {
        auto owned = std::make_unique<HeadlessAudioBackend>();
        // Taken before the move, which leaves the unique pointer null.
        backend = owned.get();
        audio = std::make_unique<AudioEngine>(std::move(owned));
    }
    HeadlessAudioBackend* backend = nullptr;  // owned by audio
    std::unique_ptr<AudioEngine> audio;
};

// A backend that cannot play anything, like a missing sound file.
struct SilentBackend : HeadlessAudioBackend {
    // Returning false is how a backend says that nothing was started.
    bool playEffect(engine::EffectId, const std::string&, bool, const EffectParams&) override { return false; }
    bool playMusic(const std::string&, bool) override { return false; }
};
}  // namespace

TEST_F(AudioFixture, EffectsGetDistinctIdsAndTheirParametersReachTheBackend) {
    audio->preloadEffect("fire.wav");
    const auto first = audio->playEffect("fire.wav");
    const auto second = audio->playEffect("net.wav", true, {1.5f, -0.5f, 0.25f});
    EXPECT_NE(first, engine::kNoEffect);
    EXPECT_NE(second, first);
    audio->stopEffect(first);

    const auto& calls = backend->calls();
    // Preload, two plays and a stop make four, so index 2 is the second play. The assertion guards
    // the indexing below.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "preloadEffect");
    EXPECT_EQ(calls[2].op, "playEffect");
    EXPECT_EQ(calls[2].path, "net.wav");
    EXPECT_EQ(calls[2].id, second);
    EXPECT_TRUE(calls[2].loop);
    EXPECT_FLOAT_EQ(calls[2].params.pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[2].params.pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[2].params.gain, 0.25f);
    EXPECT_EQ(calls[3].op, "stopEffect");
    EXPECT_EQ(calls[3].id, first);
}

TEST_F(AudioFixture, OutOfRangeParametersAndVolumesAreClamped) {
    audio->playEffect("a.wav", false, {-2.f, 5.f, NAN});
    // This refers into the record, so it is read before the next audio call, which may grow the
    // record and move its entries.
    const auto& played = backend->calls().back().params;
    EXPECT_GT(played.pitch, 0.f);
    EXPECT_FLOAT_EQ(played.pan, 1.f);
    EXPECT_FLOAT_EQ(played.gain, 1.f);

    audio->setMusicVolume(3.f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 1.f);
    audio->setEffectsVolume(-1.f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.f);
    // NaN compares false with both bounds, so plain comparisons would let it through. Here it must
    // end as 0, while the NaN gain above became 1.
    audio->setEffectsVolume(NAN);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.f);
    EXPECT_FLOAT_EQ(backend->calls().back().volume, 0.f);
}

// Nine calls go in and four reach the backend: a pause needs playing music, a resume needs paused
// music, and repeats are dropped.
TEST_F(AudioFixture, MusicPausesAndResumesOnlyFromTheRightState) {
    audio->pauseBackgroundMusic();  // nothing plays: not passed on
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(backend->calls().empty());

    audio->playBackgroundMusic("backmusic.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio->isMusicPlaying());

    std::vector<std::string> ops;
    for (const auto& call : backend->calls()) ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"playMusic", "pauseMusic", "resumeMusic", "stopMusic"}));
    EXPECT_TRUE(backend->calls()[0].loop);
}

TEST_F(AudioFixture, TrackThatEndedByItselfIsNotPlaying) {
    audio->playBackgroundMusic("once.mp3", false);
    // Ends the track from the backend's side, with no call through the engine. The engine has to
    // ask the backend to notice it.
    backend->finishMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    // Just the playMusic call is recorded; pausing and resuming a finished track is held back.
    EXPECT_EQ(backend->calls().size(), 1u);
}

TEST(Audio, BackendThatCannotPlayReportsNoEffectAndNoMusic) {
    AudioEngine audio(std::make_unique<SilentBackend>());
    EXPECT_EQ(audio.playEffect("missing.wav"), engine::kNoEffect);
    audio.playBackgroundMusic("missing.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
}

// Swapping the backend carries the volume over but not the music, which would have to be started
// again.
TEST(Audio, NewBackendStartsSilentWithTheCurrentVolumes) {
    AudioEngine audio;
    audio.setMusicVolume(0.5f);
    audio.playBackgroundMusic("m.mp3", true);
    auto second = std::make_unique<HeadlessAudioBackend>();
    auto* secondView = second.get();
    audio.setBackend(std::move(second));
    EXPECT_FALSE(audio.isMusicPlaying());
    ASSERT_FALSE(secondView->calls().empty());
    EXPECT_EQ(secondView->calls()[0].op, "setMusicVolume");
    EXPECT_FLOAT_EQ(secondView->calls()[0].volume, 0.5f);
}

TEST_F(AudioFixture, RecordOfALongSilentRunKeepsOnlyTheLatestCalls) {
    // More than three times the capacity, so the record has to drop old calls repeatedly.
    const std::size_t played = 3 * HeadlessAudioBackend::kMaxRecordedCalls + 7;
    engine::EffectId last = engine::kNoEffect;
    for (std::size_t i = 0; i < played; ++i) last = audio->playEffect("sound-coin.mp3");
    const auto& calls = backend->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_LE(calls.size(), HeadlessAudioBackend::kMaxRecordedCalls);
    // The lower bound of half leaves room for dropping old calls in blocks instead of one by one.
    EXPECT_GE(calls.size(), HeadlessAudioBackend::kMaxRecordedCalls / 2);
    EXPECT_EQ(calls.back().id, last);
    // Ids rise by one per effect. If the last is 10 and four calls are kept, the first must be 7.
    EXPECT_EQ(calls.front().id, last - calls.size() + 1);  // no gap among the kept ones
}
