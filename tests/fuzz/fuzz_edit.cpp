// libFuzzer target for the edit box: any sequence of typed characters, keys, clicks and drags,
// clipboard texts, history steps, new texts, limits and widths leaves the caret and the
// selection inside the text and the scroll offset non-negative, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "client/Framework/Framework.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Res_d3d/Font.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullWindowSystem.h"

namespace {

// The handlers the manager would call, open to the fuzzer.
class FuzzedEdit : public gui::Edit {
public:
    using Edit::Edit;
    using Edit::OnChar;
    using Edit::OnKeyDown;
    using Edit::OnMouseButton;
    using Edit::OnMouseMove;
    using Edit::OnRectChange;
};

// Reads the fuzzer's bytes front to back as operands for the actions below.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    // Past the end every read gives 0, so an action whose operands run beyond the input still
    // runs, and the main loop ends only through Empty.
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Text() {
        // The length is 0 to 23 characters: a byte of 50 asks for 50 % 24 = 2 characters, and
        // fewer come if the input ends first.
        std::size_t length = Byte() % 24;
        std::string text;
        while (length-- > 0 && !Empty())
            text += static_cast<char>(Byte());
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process: the window system is handed to the framework, but its raw pointer is
    // kept so case 7 can set the clipboard. The font is static so it outlives every edit that
    // reaches it through gui::GuiFont.
    static platform::null::NullWindowSystem* clipboard = [] {
        auto system = std::make_unique<platform::null::NullWindowSystem>();
        auto* raw = system.get();
        frame::SetWindowSystem(std::move(system));
        static res::Font font("Font02", VELDMOOR_DATA_DIR "/Font02.fnt", "");
        gui::GuiFont = &font;
        return raw;
    }();
    static const std::uint32_t kKeys[] = {platform::VK_LEFT,
                                          platform::VK_RIGHT,
                                          platform::VK_HOME,
                                          platform::VK_END,
                                          platform::VK_DELETE,
                                          platform::VK_RETURN,
                                          platform::VK_TAB,
                                          'A',
                                          'Z'};
    Input in(data, size);
    // The first byte picks the edit's second constructor argument, true for an odd byte.
    FuzzedEdit edit(nullptr, in.Byte() % 2 == 1);
    edit.SetRect(math::RECTF(0, 0, 100, 24));
    while (!in.Empty()) {
        // Each step takes one byte to choose among 12 actions; values 11 and up land in the
        // default case.
        switch (in.Byte() % 12) {
            case 0:
                edit.OnChar(static_cast<char>(in.Byte()));
                break;
            case 1:
                edit.OnKeyDown(kKeys[in.Byte() % std::size(kKeys)]);
                break;
            case 2:
                edit.OnMouseButton(math::VEC2(in.Byte() - 20.0f, in.Byte() % 30), 0, in.Byte() % 3);
                break;
            case 3:
                // An x from -200 to 310 lets a drag run past both sides of a 100-wide box.
                edit.OnMouseMove(math::VEC2(in.Byte() * 2 - 200.0f, 12));
                break;
            case 4:
                edit.SelectAll();
                break;
            case 5:
                edit.Copy();
                break;
            case 6:
                edit.Cut();
                break;
            case 7:
                // A byte divisible by 8, one value in eight, makes the clipboard fail, so Paste
                // also meets a failing clipboard.
                clipboard->SetClipboardFails(in.Byte() % 8 == 0);
                clipboard->SetClipboardText(in.Text());
                edit.Paste();
                break;
            case 8:
                edit.Undo();
                break;
            case 9:
                edit.Redo();
                break;
            case 10:
                edit.SetText(in.Text());
                break;
            default:
                // An odd byte lifts the limit; otherwise the next byte gives a limit of 0 to 19.
                edit.MaxLength = in.Byte() % 2 ? gui::Edit::kUnlimited : in.Byte() % 20;
                // The width is 0 to 255, and OnRectChange follows so the edit reacts to the new
                // size.
                edit.SetRect(math::RECTF(0, 0, in.Byte(), 24));
                edit.OnRectChange();
                break;
        }
        // These hold after every action: the caret and the selection stay inside the text, a
        // missing selection reads as 0 to 0, and the scroll offset is never negative.
        auto length = static_cast<unsigned>(edit.GetText().size());
        Check(edit.GetCaret() <= length);
        Check(edit.GetSelStart() <= edit.GetSelEnd() && edit.GetSelEnd() <= length);
        Check(edit.HasSelection() || (edit.GetSelStart() == 0 && edit.GetSelEnd() == 0));
        Check(edit.GetScrollX() >= 0);
    }
    gui::Manager::Get().ProcessEvents();  // the deletion of queued events for the edit
    return 0;
}
