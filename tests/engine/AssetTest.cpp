#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AssetCatalogue.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/FrameDriver.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetCatalogue;
using engine::Size;
using engine::Sprite;

std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xff));
    }
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

// A throw-away asset folder as the only search path.
class Assets : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("engine-assets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "manifest");
        engine::FileUtils::instance().setSearchPaths({root.string()});
        AssetCatalogue::instance().reload();
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    fs::path root;
};

TEST_F(Assets, PictureSizeComesFromThePngAndOtherwiseFromTheManifest) {
    write("logo.png", pngHeader(321, 123));
    write("manifest/a.txt", "# comment\nlogo.png 10 10\nlogo2.png 50 60\n\n");
    write("manifest/b.txt", "load_resources (5).png 400 30\n");
    auto& catalogue = AssetCatalogue::instance();
    EXPECT_EQ(catalogue.pictureSize("logo.png"), Size(321, 123));
    EXPECT_EQ(catalogue.pictureSize("logo2.png"), Size(50, 60));
    EXPECT_EQ(catalogue.pictureSize("load_resources (5).png"), Size(400, 30));
    EXPECT_FALSE(catalogue.pictureSize("absent.png").has_value());
}

TEST_F(Assets, DamagedManifestLinesAndPngHeadersAreSkipped) {
    write("bad.png", pngHeader(0, 10));
    write("huge.png", pngHeader(1u << 31, 10));
    write("text.png", "not a picture at all, but long enough to hold a header");
    write("manifest/a.txt", "onlyname\nx.png 10\ny.png ten 10\nz.png -5 5\nw.png 1e30 4\nok.png 7 8\r\n");
    auto& catalogue = AssetCatalogue::instance();
    for (const char* name : {"bad.png", "huge.png", "text.png", "onlyname", "x.png", "y.png", "z.png", "w.png"}) {
        EXPECT_FALSE(catalogue.pictureSize(name).has_value()) << name;
    }
    EXPECT_EQ(catalogue.pictureSize("ok.png"), Size(7, 8));
    EXPECT_FALSE(AssetCatalogue::readPngSize(pngHeader(5, 5).substr(0, 20)).has_value());
}

TEST_F(Assets, SpriteFromFileTakesThePictureSizeAndAManifestNameHasNoPixels) {
    write("fish.png", pngHeader(64, 32));
    write("manifest/a.txt", "boxnotice.png 500 300\n");
    Sprite* fromPng = Sprite::create("fish.png");
    EXPECT_EQ(fromPng->getContentSize(), Size(64, 32));
    EXPECT_EQ(fromPng->getAnchorPoint(), engine::Point(0.5f, 0.5f));
    Sprite* fromManifest = Sprite::createWithSpriteFrameName("boxnotice.png");
    EXPECT_EQ(fromManifest->getContentSize(), Size(500, 300));
    ASSERT_TRUE(fromManifest->hasPicture());
    EXPECT_FALSE(fromManifest->getTexture()->hasPixels());
    EXPECT_EQ(fromManifest->getPictureName(), "boxnotice.png");
}

TEST_F(Assets, MissingPictureGivesAnEmptySpriteAndOneLinePerName) {
    ::testing::internal::CaptureStdout();
    Sprite* a = Sprite::create("nowhere.png");
    Sprite::create("nowhere.png");
    Sprite* b = Sprite::createWithSpriteFrameName("nothing.png");
    b->setSpriteFrameByName("nothing.png");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->getContentSize(), Size());
    EXPECT_FALSE(a->hasPicture());
    EXPECT_EQ(b->getContentSize(), Size());
    EXPECT_EQ(out, "missing picture: nowhere.png\nmissing picture: nothing.png\n");
}

TEST_F(Assets, DecoderHookFillsThePixelsOfFilesOnly) {
    write("pic.png", pngHeader(2, 1));
    write("manifest/a.txt", "ghost.png 4 4\n");
    int calls = 0;
    engine::TextureCache::instance().setDecoder([&](const std::string& path, engine::Texture& texture) {
        ++calls;
        EXPECT_NE(path.find("pic.png"), std::string::npos);
        return texture.setPixels(2, 1, std::vector<std::uint8_t>(8, 255));
    });
    EXPECT_TRUE(Sprite::create("pic.png")->getTexture()->hasPixels());
    EXPECT_FALSE(Sprite::create("ghost.png")->getTexture()->hasPixels());
    Sprite::create("pic.png");
    EXPECT_EQ(calls, 1);
}

TEST_F(Assets, FileUtilsFindsFilesInSearchOrderAndRefusesMissingOnes) {
    write("a/x.txt", "first");
    write("b/x.txt", "second");
    auto& files = engine::FileUtils::instance();
    files.setSearchPaths({(root / "a").string(), (root / "b").string()});
    EXPECT_EQ(files.getContents("x.txt").value_or(""), "first");
    files.addSearchPath((root / "b").string(), true);
    EXPECT_EQ(files.getContents("x.txt").value_or(""), "second");
    EXPECT_FALSE(files.getContents("y.txt").has_value());
    EXPECT_FALSE(files.isFileExist(""));
    EXPECT_TRUE(files.isFileExist((root / "a/x.txt").string()));
    files.setWritablePath((root / "data").string());
    EXPECT_EQ(files.getWritablePath(), (root / "data").string() + "/");
    EXPECT_TRUE(fs::is_directory(root / "data"));
}

TEST(AssetManifest, ShippedManifestSizesTheLoadingScreenPictures) {
    testsupport::resetEngine();
    EXPECT_TRUE(AssetCatalogue::instance().manifestSize("load_resources (5).png").has_value());
    EXPECT_TRUE(AssetCatalogue::instance().manifestSize("boxnotice.png").has_value());
    testsupport::resetEngine();
}

}  // namespace
