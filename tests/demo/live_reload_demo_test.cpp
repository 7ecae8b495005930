// Live reloading in the real demo under our own X server: a skin author recolours the window
// sprite in GUI.png and sees it on the screen; a broken Sprites.qen shows a notice in the
// status line while the old look stays, and fixing it takes the notice away.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/demo/DemoProcess.h"
#include "tests/support/XInput.h"
#include "tests/support/XServerSuite.h"

namespace {

using namespace std::chrono_literals;
using test::Image;

// Paints the panel's nine cells (row 0, cells 0..8 of the 16 x 16 grid with 1-pixel gutters)
// of the GUI sheet red, keeping their alpha, and saves it as editors do: a temporary file
// renamed over the old one.
void PaintPanelRed(const test::TempDir& dir) {
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load(dir.File("GUI.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    for (int cell = 0; cell < 9; ++cell)
        for (int y = 1; y < 17; ++y)
            for (int x = 1 + cell * 18; x < 17 + cell * 18; ++x) {
                unsigned char* p = rgba + 4 * (y * w + x);
                p[0] = 220, p[1] = 0, p[2] = 0;
            }
    stbi_write_png(dir.File("GUI.png.new").c_str(), w, h, 4, rgba, w * 4);
    stbi_image_free(rgba);
    std::filesystem::rename(dir.File("GUI.png.new"), dir.File("GUI.png"));
}

class LiveReloadDemo : public test::XServerSuite {};

TEST_F(LiveReloadDemo, SavedSkinFilesShowOnTheScreenAndBrokenOnesKeepTheOldLook) {
    test::DemoProcess demo;
    setenv("VELDMOOR_LIVE_RELOAD", "1", 1);
    bool started = demo.Start();
    unsetenv("VELDMOOR_LIVE_RELOAD");
    ASSERT_TRUE(started) << demo.ErrorLog();

    // The statistics window's title bar, right of its title: the panel's middle. The notice
    // sits in the bottom-left corner.
    double rgb[3];
    auto title = [&](const Image& image) {
        image.Mean(640, 14, 760, 26, rgb);
        return std::to_string(int(rgb[0])) + "," + std::to_string(int(rgb[1])) + "," +
               std::to_string(int(rgb[2]));
    };
    auto notice = [&](const Image& image) {
        image.Mean(10, 570, 200, 590, rgb);
        return rgb[0] > 180 && rgb[1] > 180;  // the status line's light box
    };
    Image before = demo.Screenshot("live-reload-before");
    ASSERT_EQ(before.width, 800);
    before.Mean(640, 14, 760, 26, rgb);
    EXPECT_LT(rgb[0], 100) << "the panel starts dark: " << title(before);
    EXPECT_FALSE(notice(before));

    PaintPanelRed(demo.Dir());
    std::this_thread::sleep_for(1s);
    Image red = demo.Screenshot("live-reload-red-panel");
    red.Mean(640, 14, 760, 26, rgb);
    EXPECT_GT(rgb[0], 150) << title(red);
    EXPECT_LT(rgb[1] + rgb[2], 80) << title(red);
    EXPECT_FALSE(notice(red));

    std::string good = test::TempDir::Read(demo.Dir().File("Sprites.qen"));
    demo.Dir().Write("Sprites.qen", "GUI {\n effect Sprite2d texture GuiTexture\n matrix { x");
    std::this_thread::sleep_for(1s);
    Image broken = demo.Screenshot("live-reload-broken-sprites");
    EXPECT_TRUE(notice(broken)) << "the notice is shown";
    EXPECT_EQ(title(broken), title(red)) << "the old look stays";
    EXPECT_NE(demo.LogText().find("(QEN2,3) char 53 row 3 col 12"), std::string::npos)
        << demo.LogText();

    demo.Dir().Write("Sprites.qen", good);
    std::this_thread::sleep_for(1s);
    Image fixed = demo.Screenshot("live-reload-fixed");
    EXPECT_FALSE(notice(fixed)) << "the notice goes";
    EXPECT_EQ(title(fixed), title(red));
    EXPECT_EQ(demo.ErrorLog(), "");
}

}  // namespace
