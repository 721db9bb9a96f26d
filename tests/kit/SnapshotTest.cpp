// A headless frame of a screen holding an open button panel, a notice box
// and the loading overlay, checked pixel by pixel where each part must be.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Director.h"
#include "engine/SoftwareRenderer.h"
#include "kit/BoxNotice.h"
#include "kit/BoxNoticeManager.h"
#include "kit/BoxResize.h"
#include "kit/Loading.h"
#include "tests/kit/KitFixture.h"

namespace {

using engine::Color4;

// What a dim layer (black, alpha 200) makes of the colour under it.
Color4 dimmed(const Color4& c) {
    // Black at alpha 200 leaves 255 - 200 = 55 parts of the colour. White becomes 255 * 55 / 255 =
    // 55, and a second dim layer brings it to 55 * 55 / 255 = 11.
    auto channel = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 55 / 255); };
    return {channel(c.r), channel(c.g), channel(c.b), 255};
}

Color4 placeholder(const char* name) {
    return engine::SoftwareRenderer::placeholderColor(name);
}

::testing::AssertionResult near(const Color4& got, const Color4& want) {
    // Up to 3 steps of difference per channel are accepted, which absorbs rounding in the
    // blending. Alpha is not compared.
    auto off = [](int a, int b) { return std::abs(a - b) > 3; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want (" << int(want.r) << ","
               << int(want.g) << "," << int(want.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

class SnapshotTest : public kittest::KitTest {};

TEST_F(SnapshotTest, PanelBoxAndLoadingAreDrawnWhereTheyArePlaced) {
    BoxResize* panel = BoxResize::createBoxResize("top-box-sp.png", "mid-box-sp.png", "top-box-sp.png");
    panel->addButton(VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN));
    panel->addButton(VornButtonSprite::createWithSpriteFrameName("btn_green.png", DARKEN));
    panel->setPosition({80, 150});
    layer()->addChild(panel);
    // Opening starts here, and the time stepped before rendering lets the buttons reach their
    // places.
    panel->showBox();

    BoxNotice* box = BoxNotice::create();
    box->setPosition({400, 240});
    layer()->addChild(box);
    BoxNoticeManager::getBoxNotice(box, "Notice", "Hello");
    box->setVisible(true);

    // Added last, so it draws over both the panel and the box. Its dim layer therefore darkens
    // everything except its own spinner.
    Loading* loading = Loading::create();
    loading->setPosition({400, 240});
    layer()->addChild(loading);
    loading->show();
    driver.stepSeconds(0.2);

    engine::SoftwareRenderer renderer(800, 480);
    // A white background makes each dim layer measurable; on black they would leave no trace.
    renderer.setClearColor({255, 255, 255, 255});
    engine::Director::instance().render(renderer);
    // Row 0 is the top of the picture, so design y 450 is read from row 479 - 450 = 29.
    const engine::Image& image = renderer.image();
    // Design y grows upwards, picture rows downwards.
    auto at = [&image](int x, int y) { return image.at(x, 479 - y); };

    // The expected colours count the dim layers above a part: two for the screen and the panel,
    // one for the box, none for the spinner. The box picture is 520 wide and centred at 400, so
    // its left edge is at 140, and the probes at 135 and 145 fall on either side of it.
    const Color4 white{255, 255, 255, 255};
    struct Probe {
        const char* what;
        int x, y;
        Color4 want;
    } probes[] = {
        {"bare screen, under both dim layers", 760, 450, dimmed(dimmed(white))},
        {"left of the box", 135, 300, dimmed(dimmed(white))},
        {"the box's own picture", 145, 300, dimmed(placeholder("boxnotice.png"))},
        {"the box's close button", 530, 135, dimmed(placeholder("btn_green.png"))},
        {"where the hidden accept button would be", 270, 135, dimmed(placeholder("boxnotice.png"))},
        // Panel buttons open at 120 * 0.5 - 30 = 30 and at -30 around the panel's origin.
        {"first panel button", 40, 180, dimmed(dimmed(placeholder("btn_green.png")))},
        {"second panel button", 40, 120, dimmed(dimmed(placeholder("btn_green.png")))},
        {"the stretched panel body, between the buttons and the top cap", 40, 208,
         dimmed(dimmed(placeholder("mid-box-sp.png")))},
        {"the spinner, on top of everything", 400, 240, placeholder("load2.png")},
        {"just beside the spinner", 440, 240, dimmed(placeholder("boxnotice.png"))},
    };
    // EXPECT rather than ASSERT lets the loop go on, so one run names each probe that is off.
    for (const Probe& p : probes) EXPECT_TRUE(near(at(p.x, p.y), p.want)) << p.what;
}

}  // namespace
