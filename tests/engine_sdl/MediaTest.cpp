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
    int covered = 0;
    for (int y = 0; y < glyph->height; ++y)
        for (int x = 0; x < glyph->width; ++x) covered += glyph->at(x, y).a > 128 ? 1 : 0;
    EXPECT_GT(covered, 10);
    EXPECT_EQ(face->glyph(U' '), nullptr);
    EXPECT_EQ(media->fallbackFace(20.f), face);  // faces are kept, not reopened
}

TEST(SdlAudio, WithoutADeviceTheGameStillGetsAWorkingBackend) {
    auto backend = engine::sdl::createAudioBackend(nullptr);
    ASSERT_NE(backend, nullptr);
    engine::AudioEngine audio(std::move(backend));
    audio.playBackgroundMusic("no-such-music.mp3", true);
    EXPECT_EQ(audio.playEffect("no-such-effect.wav"), engine::kNoEffect);
}
