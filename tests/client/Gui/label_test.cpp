// Labels keep the line layout of their text between frames; whatever they draw must be what a
// label made afresh with the same text, rectangle, flags and font draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/client/Gui/GuiProgram.h"
#include "tests/support/Resources.h"

namespace {

using math::RECTF;

class Labels : public test::GuiTest {
protected:
    Labels() {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        for (const char* file : {"Font02.fnt", "Font02.png", "Font03.fnt", "Font03.png"})
            program.Dir().Write(file,
                                test::TempDir::Read(std::string(VELDMOOR_DATA_DIR "/") + file));
        res::GetManager().LoadFromString(test::WriteEffects(program.Dir()) +
                                         "font Font02 Font02.fnt;\nfont Font03 Font03.fnt;\n");
        gui::GuiFont = Font("Font02");
    }
    ~Labels() override {
        gui::GuiFont = nullptr;
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        res::DestroyManager();
    }

    static res::Font* Font(const char* name) {
        return res::GetManager().MustGetResourceEx<res::Font>(name);
    }

    // Position and texture coordinates of every vertex the label's text draws, in order.
    std::vector<float> Drawn(gui::Label& label) {
        auto& record = program.Device()->Record();
        record.Clear();
        label.Draw(label.ClientToScreen());
        gfx2d::GetCanvas().Flush();
        std::vector<float> out;
        for (const auto& draw : record.draws)
            for (std::uint32_t index : draw.indices) {
                auto v = draw.Vertex(index);
                out.insert(out.end(), {v.x, v.y, v.u, v.v});
            }
        return out;
    }

    // What a new label with `label`'s text, rectangle and flags draws.
    std::vector<float> DrawnAfresh(const gui::Label& label) {
        gui::Label fresh(nullptr, label.Text, label.Flags);
        fresh.SetRect(label.GetRect());
        return Drawn(fresh);
    }
};

TEST_F(Labels, KeptLayoutFollowsTextWidthFlagsAndFont) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "słowo" + std::to_string(i) + (i % 7 == 6 ? "\n" : " ");
    Then([&] {
        gui::Label label(nullptr, text, res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_WORD_WRAP);
        label.SetRect(RECTF(10, 10, 210, 500));
        std::vector<float> first = Drawn(label);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(Drawn(label), first) << "drawn again unchanged";
        EXPECT_EQ(first, DrawnAfresh(label));

        label.Text = "krótki " + text;
        EXPECT_EQ(Drawn(label), DrawnAfresh(label)) << "text";
        label.SetRect(RECTF(10, 10, 130, 500));
        EXPECT_EQ(Drawn(label), DrawnAfresh(label)) << "width";
        label.Flags = res::TEXT_RIGHT | res::TEXT_MIDDLE | res::TEXT_CHAR_WRAP;
        EXPECT_EQ(Drawn(label), DrawnAfresh(label)) << "flags";
        gui::GuiFont = Font("Font03");
        EXPECT_EQ(Drawn(label), DrawnAfresh(label)) << "font";
        label.Text.resize(10);
        EXPECT_EQ(Drawn(label), DrawnAfresh(label)) << "shorter text";

        // The same font made again from a changed descriptor (a skin being edited): every
        // advance ten times plus as wide.
        label.Text = text;
        Drawn(label);
        std::string descriptor = test::TempDir::Read(program.Dir().File("Font03.fnt"));
        for (std::size_t at = 0; (at = descriptor.find("xadvance=", at)) != std::string::npos;)
            at = descriptor.insert(at + 9, "1").find(' ', at);
        program.Dir().Write("Font03.fnt", descriptor);
        Font("Font03")->Reload();
        EXPECT_EQ(Drawn(label), DrawnAfresh(label)) << "font made again";
    });
    Run();
}

}  // namespace
