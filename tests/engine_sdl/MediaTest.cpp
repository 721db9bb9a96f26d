/*
 * Checks the SDL picture, font and sound backends against real files in the test temp directory.
 * The picture tests write or fake a PNG and decode it again, and the font test reads glyph
 * pictures from a face that the backend keeps. The sound tests build a tiny WAV by hand and play
 * it through an AudioEngine that takes over the created backend. Tests that need a font or an
 * audio driver skip themselves when the machine has none.
 */
#include "engine/sdl/SdlMedia.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/sdl/SdlAudio.h"

namespace {

std::string tempPath(const char* name) {
    return ::testing::TempDir() + name;
}

}  // namespace

TEST(SdlMedia, PngWrittenFromPixelsDecodesToTheSamePixels) {
    auto media = engine::sdl::createMediaBackend();
    engine::Image image(3, 2);
    // The 24 bytes run from 0 to 230, so each channel differs and alpha is mostly partial; swapped
    // channels or alpha applied to the colours would show up.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 10);
    const std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(media->writePng(image, path));
    const auto back = media->decodeImage(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);
    std::remove(path.c_str());
}

TEST(SdlMedia, MissingOrBrokenPicturesAndFontsGiveNothing) {
    auto media = engine::sdl::createMediaBackend();
    EXPECT_FALSE(media->decodeImage(tempPath("missing.png")));
    const std::string broken = tempPath("broken.png");
    // The eight signature bytes are those of a real PNG, so the failure has to come from the data
    // after them. The temporary stream closes at the end of the statement, which puts the bytes on
    // disk before decoding.
    std::ofstream(broken) << "\x89PNG\r\n\x1a\n not really a picture";
    EXPECT_FALSE(media->decodeImage(broken));
    std::remove(broken.c_str());
    EXPECT_EQ(media->face(tempPath("missing.ttf"), 20.f), nullptr);
    EXPECT_FALSE(media->writePng(engine::Image(), tempPath("empty.png")));
}

TEST(SdlMedia, FallbackFaceMeasuresAndDrawsGlyphs) {
    auto media = engine::sdl::createMediaBackend();
    engine::TrueTypeFace* face = media->fallbackFace(20.f);
    if (!face) GTEST_SKIP() << "the fallback font is not installed";
    EXPECT_GT(face->lineHeight(), 15.f);
    EXPECT_GT(face->advance(U'W'), face->advance(U'i'));
    const engine::Image* glyph = face->glyph(U'W');
    ASSERT_NE(glyph, nullptr);
    // Counts pixels more than half opaque, which proves that the glyph has a drawn shape and not
    // just a size.
    int covered = 0;
    for (int y = 0; y < glyph->height; ++y)
        for (int x = 0; x < glyph->width; ++x) covered += glyph->at(x, y).a > 128 ? 1 : 0;
    EXPECT_GT(covered, 10);
    EXPECT_EQ(face->glyph(U' '), nullptr);
    EXPECT_EQ(media->fallbackFace(20.f), face);  // faces are kept, not reopened
}

// A short silent 8-bit mono WAV file.
std::string writeWav(const std::string& path) {
    const std::uint32_t samples = 800;
    std::string b = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        // Lowest byte first, as WAV requires: 8000 is 0x1F40 and becomes 40 1F 00 00.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    // The RIFF size leaves out its own 8 leading bytes: 36 header bytes plus 800 samples give 836,
    // in a file of 844.
    u32(36 + samples);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    b += "data";
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is 128 and not 0.
    b.append(samples, static_cast<char>(128));
    std::ofstream(path, std::ios::binary) << b;
    return path;
}

TEST(SdlAudio, EffectsAndLoopingMusicPlayThroughTheMixer) {
    // The game's sounds are WAV data under ".mp3" names: the format is told by content.
    for (const char* name : {"beep.wav", "beep.mp3"}) {
        SCOPED_TRACE(name);
        const std::string wav = writeWav(tempPath(name));
        engine::AudioEngine audio(engine::sdl::createAudioBackend(nullptr));
        const engine::EffectId id = audio.playEffect(wav);
        // Only the headless backend excuses a missing effect id; with a real backend the same
        // result fails below.
        if (id == engine::kNoEffect && dynamic_cast<engine::HeadlessAudioBackend*>(&audio.backend()))
            GTEST_SKIP() << "no audio driver at all";
        EXPECT_NE(id, engine::kNoEffect);
        audio.playBackgroundMusic(wav, true);
        EXPECT_TRUE(audio.isMusicPlaying());
        audio.setMusicVolume(0.5f);
        audio.stopBackgroundMusic();
        EXPECT_FALSE(audio.isMusicPlaying());
        audio.stopEffect(id);
        std::remove(wav.c_str());
    }
}

TEST(SdlAudio, WithoutADeviceTheGameStillGetsAWorkingBackend) {
    auto backend = engine::sdl::createAudioBackend(nullptr);
    ASSERT_NE(backend, nullptr);
    // The engine takes the backend over here, so the null check has to come first.
    engine::AudioEngine audio(std::move(backend));
    audio.playBackgroundMusic("no-such-music.mp3", true);
    EXPECT_EQ(audio.playEffect("no-such-effect.wav"), engine::kNoEffect);
}
