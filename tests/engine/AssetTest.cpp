/*
 * Checks how picture sizes, sprites, texture pixels, file lookup and atlas frames come out of real
 * files on disk. The fixture tests write small hand-built picture headers and manifest text into a
 * temporary folder, then ask the catalogue, sprites or caches for the result. These engine objects
 * are shared singletons, so set-up points them at the folder before a test writes to it, and
 * tear-down handles the engine before the folder goes. The last test works without the fixture on
 * the project's own assets and restores the environment variable it changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AssetCatalogue.h"
#include "engine/Files.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ProjectPaths.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetCatalogue;
using engine::Size;
using engine::Sprite;

// Builds just the start of a PNG: 8 signature bytes, 8 for the IHDR length and name, 8 for width
// and height, 5 more for the header fields, 29 in all. No checksum or pixel data follows, so it
// serves size reading but not a real decode.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {w, h}) {
        // PNG stores numbers with the high byte first: 321 is 0x141 and becomes 00 00 01 41.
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
        // Process id and test name keep the folders apart when several test processes run at once.
        root = fs::temp_directory_path() / ("engine-assets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run under the same name would otherwise be found as well.
        fs::remove_all(root);
        fs::create_directories(root / "manifest");
        engine::Files::instance().setSearchPaths({root.string()});
        // Tests write their manifests after this call, so they count on the catalogue reading them
        // at a later query and not here.
        AssetCatalogue::instance().reload();
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(root);
    }
    void write(const std::string& name, const std::string& bytes) {
        // An output stream does not create folders, so names such as "atlases/fish.png" need
        // theirs made first.
        fs::create_directories((root / name).parent_path());
        // Binary mode keeps the line-end bytes of the PNG signature unchanged. The temporary
        // stream closes at the end of the statement, so the bytes are on disk before the next call
        // reads them.
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    fs::path root;
};

// logo.png has both a file and a manifest line, and the file's 321 x 123 must win over 10 x 10.
// The two manifests count together, and a comment or blank line adds nothing.
TEST_F(Assets, PictureSizeComesFromThePngAndOtherwiseFromTheManifest) {
    write("logo.png", pngHeader(321, 123));
    write("manifest/a.txt", "# comment\nlogo.png 10 10\nlogo2.png 50 60\n\n");
    // The name itself holds a space, so the size has to be taken from the last two fields of the
    // line.
    write("manifest/b.txt", "load_resources (5).png 400 30\n");
    auto& catalogue = AssetCatalogue::instance();
    EXPECT_EQ(catalogue.pictureSize("logo.png"), Size(321, 123));
    EXPECT_EQ(catalogue.pictureSize("logo2.png"), Size(50, 60));
    EXPECT_EQ(catalogue.pictureSize("load_resources (5).png"), Size(400, 30));
    EXPECT_FALSE(catalogue.pictureSize("absent.png").has_value());
}

TEST_F(Assets, JpegSizeComesFromItsFrameHeaderPastOtherSegments) {
    // SOI, an APP0 segment of 16 bytes, then a baseline frame header 480 x 800.
    std::string jpeg = "\xff\xd8\xff\xe0" + std::string("\x00\x10", 2) + std::string(14, 'j');
    // Height comes before width here: 0x01e0 is 480 and 0x0320 is 800. The APP0 length of 16
    // counts its own two bytes, which is why 14 filler bytes precede this segment.
    jpeg += std::string("\xff\xc0\x00\x11\x08\x01\xe0\x03\x20", 9) + std::string(12, '\0');
    write("bg-game-(1).jpg", jpeg);
    EXPECT_EQ(AssetCatalogue::instance().pictureSize("bg-game-(1).jpg"), Size(800, 480));
    // These go straight to the reader without a file. A walk over the segments must end with no
    // value when a length leaves the data, cannot move it forward, or no marker stands where one
    // is due.
    const std::string damaged[] = {
        std::string("\xff\xd8", 2),
        std::string("\xff\xd8\xff\xe0\xff\xff", 6),          // a segment longer than the file
        std::string("\xff\xd8\xff\xe0\x00\x00", 6),          // a length below its own size
        std::string("\xff\xd8\xff\xc0\x00\x11\x08\x00", 8),  // a cut frame header
        std::string("\xff\xd8\x00\x00\x00\x00", 6),
    };
    for (const auto& bytes : damaged) EXPECT_FALSE(AssetCatalogue::readJpegSize(bytes).has_value());
}

TEST_F(Assets, DamagedManifestLinesAndPngHeadersAreSkipped) {
    write("bad.png", pngHeader(0, 10));
    // 1u << 31 is 2147483648, one more than a signed 32-bit number holds.
    write("huge.png", pngHeader(1u << 31, 10));
    write("text.png", "not a picture at all, but long enough to hold a header");
    // The good line stands last, so a bad line must not end the reading, and its carriage return
    // must not spoil the height.
    write("manifest/a.txt", "onlyname\nx.png 10\ny.png ten 10\nz.png -5 5\nw.png 1e30 4\nok.png 7 8\r\n");
    auto& catalogue = AssetCatalogue::instance();
    for (const char* name : {"bad.png", "huge.png", "text.png", "onlyname", "x.png", "y.png", "z.png", "w.png"}) {
        EXPECT_FALSE(catalogue.pictureSize(name).has_value()) << name;
    }
    EXPECT_EQ(catalogue.pictureSize("ok.png"), Size(7, 8));
    // Twenty bytes reach to the end of the width (bytes 16 to 19) and hold nothing of the height.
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
    // Stops the test here if there is no picture, since the next lines go through the texture
    // pointer.
    ASSERT_TRUE(fromManifest->hasPicture());
    EXPECT_FALSE(fromManifest->getTexture()->hasPixels());
    EXPECT_EQ(fromManifest->getPictureName(), "boxnotice.png");
}

TEST_F(Assets, MissingPictureGivesAnEmptySpriteAndOneLinePerName) {
    ::testing::internal::CaptureStdout();
    Sprite* a = Sprite::create("nowhere.png");
    // The second request for the same name must stay silent. The same holds for the frame name
    // below, asked for once at creation and once through the setter.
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
    // The hook stands in for a real decoder, which these header-only files could not satisfy. It
    // gets a path that contains the file name, and its result says whether pixels were set.
    engine::TextureCache::instance().setDecoder([&](const std::string& path, engine::Texture& texture) {
        ++calls;
        EXPECT_NE(path.find("pic.png"), std::string::npos);
        // Two pixels by one at four bytes each make the 8 bytes.
        return texture.setPixels(2, 1, std::vector<std::uint8_t>(8, 255));
    });
    EXPECT_TRUE(Sprite::create("pic.png")->getTexture()->hasPixels());
    EXPECT_FALSE(Sprite::create("ghost.png")->getTexture()->hasPixels());
    Sprite::create("pic.png");
    // One call for three sprites: the manifest-only picture has no file to decode, and the second
    // pic.png reuses the texture already loaded.
    EXPECT_EQ(calls, 1);
}

// A baseline JPEG's start and frame header, declaring w x h.
std::string jpegHeader(std::uint32_t w, std::uint32_t h) {
    std::string bytes("\xff\xd8\xff\xc0\x00\x11\x08", 7);
    // Height goes first, as the frame header wants it, in two bytes each.
    for (std::uint32_t v : {h, w}) {
        bytes.push_back(static_cast<char>((v >> 8) & 0xff));
        bytes.push_back(static_cast<char>(v & 0xff));
    }
    // The declared length of 17 covers 7 bytes already written, counting its own two, so 10 more
    // are due and 12 are there.
    return bytes + std::string(12, '\0');
}

// The limit holds for each side: 8192 x 8192 passes although its area is large, while 8193 x 1 is
// refused.
TEST_F(Assets, PicturesDeclaringMoreThanTheLimitNeverReachTheDecoder) {
    struct Case {
        const char* name;
        std::string bytes;
        bool decoded;
    } cases[] = {
        {"edge.png", pngHeader(8192, 8192), true},    {"edge.jpg", jpegHeader(8192, 16), true},
        {"wide.png", pngHeader(8193, 1), false},      {"tall.jpg", jpegHeader(1, 8193), false},
        {"huge.png", pngHeader(20000, 20000), false}, {"huge.jpg", jpegHeader(20000, 20000), false},
    };
    for (const auto& c : cases) {
        write(c.name, c.bytes);
        bool called = false;
        // Returning false gives no pixels, but the call itself shows that the size check let the
        // picture through. The hook is replaced on each turn because it refers to that turn's
        // flag.
        engine::TextureCache::instance().setDecoder([&](const std::string&, engine::Texture&) {
            called = true;
            return false;
        });
        ::testing::internal::CaptureStdout();
        Sprite::create(c.name);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(called, c.decoded) << c.name;
        // The refusal message must appear exactly when the decoder was not called; other output is
        // allowed.
        EXPECT_EQ(out.find("not decoded") != std::string::npos, !c.decoded) << c.name << ": " << out;
    }
}

TEST_F(Assets, FileUtilsFindsFilesInSearchOrderAndRefusesMissingOnes) {
    write("a/x.txt", "first");
    write("b/x.txt", "second");
    auto& files = engine::Files::instance();
    files.setSearchPaths({(root / "a").string(), (root / "b").string()});
    EXPECT_EQ(files.getContents("x.txt").value_or(""), "first");
    // With true the path goes to the front, ahead of "a", even though it is already in the list.
    files.addSearchPath((root / "b").string(), true);
    EXPECT_EQ(files.getContents("x.txt").value_or(""), "second");
    EXPECT_FALSE(files.getContents("y.txt").has_value());
    // An empty name must not match the search folder itself.
    EXPECT_FALSE(files.isFileExist(""));
    EXPECT_TRUE(files.isFileExist((root / "a/x.txt").string()));
    // The folder does not exist yet: setting the path creates it and adds the closing slash.
    files.setWritablePath((root / "data").string());
    EXPECT_EQ(files.getWritablePath(), (root / "data").string() + "/");
    EXPECT_TRUE(fs::is_directory(root / "data"));
}

TEST_F(Assets, AtlasFileFindsItsTextureBesideItAndSpritesUseItsFrames) {
    write("atlases/fish.png", pngHeader(128, 64));
    // The frame is 60 x 30 on the sheet, cut from a 62 x 32 picture. The sprite must report the
    // uncut size so that trimming does not shift a layout.
    write("atlases/fish.plist",
          "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict>"
          "<key>fish1 (1).png</key><dict><key>frame</key><string>{{0,0},{60,30}}</string>"
          "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
          "<key>sourceSize</key><string>{62,32}</string></dict></dict>"
          "<key>metadata</key><dict><key>format</key><integer>2</integer>"
          "<key>textureFileName</key><string>fish.png</string></dict></dict></plist>");
    auto& frames = engine::SpriteFrameCache::instance();
    EXPECT_EQ(frames.addSpriteFramesWithFile("atlases/fish.plist"), 1u);
    EXPECT_TRUE(frames.isAtlasLoaded("atlases/fish.plist"));
    Sprite* fish = Sprite::createWithSpriteFrameName("fish1 (1).png");
    EXPECT_EQ(fish->getContentSize(), Size(62, 32));
    ASSERT_TRUE(fish->hasPicture());
    // The plist names just "fish.png"; the folder of the plist is put before it.
    EXPECT_EQ(fish->getTexture()->name(), "atlases/fish.png");
    EXPECT_EQ(fish->getTexture()->pixelsWide(), 128);
}

// Also started by hand, from any folder and without the variables CTest sets.
TEST(AssetManifest, ShippedManifestSizesTheLoadingScreenPicturesWithOrWithoutTheEnvironment) {
    const char* set = std::getenv("PROJECT_ASSETS_DIR");
    // Copied because changing the variable may invalidate the pointer. The pointer itself is later
    // tested for null, which tells an unset variable from an empty one.
    const std::string saved = set ? set : "";
    for (bool withEnvironment : {true, false}) {
        SCOPED_TRACE(withEnvironment ? "environment set" : "environment unset");
        if (withEnvironment) {
            setenv("PROJECT_ASSETS_DIR", testsupport::projectAssetsDir().c_str(), 1);
        } else {
            unsetenv("PROJECT_ASSETS_DIR");
        }
        // The reset comes after the change, so the lookup below starts afresh under the new
        // environment.
        testsupport::resetEngine();
        EXPECT_TRUE(AssetCatalogue::instance().manifestSize("load_resources (5).png").has_value());
        EXPECT_TRUE(AssetCatalogue::instance().manifestSize("boxnotice.png").has_value());
    }
    if (set) {
        setenv("PROJECT_ASSETS_DIR", saved.c_str(), 1);
    } else {
        unsetenv("PROJECT_ASSETS_DIR");
    }
    testsupport::resetEngine();
}

}  // namespace
