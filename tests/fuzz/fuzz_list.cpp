// libFuzzer target for the list view: items added and removed with or without a new layout,
// sizes, keys, clicks, drags and the wheel. Whatever the order, a selection the list makes is
// an item, the scroll offset stays within the rows once laid out, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/Gui/Manager.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "platform/WindowSystem.h"

namespace {

// The handlers the manager would call, open to the fuzzer.
class FuzzedList : public gui::StringList {
public:
    using StringList::OnKeyDown;
    using StringList::OnMouseButton;
    using StringList::OnMouseMove;
    using StringList::OnMouseWheel;
    using StringList::StringList;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint32_t kKeys[] = {
        platform::VK_UP,   platform::VK_DOWN, platform::VK_PRIOR,  platform::VK_NEXT,
        platform::VK_HOME, platform::VK_END,  platform::VK_RETURN, platform::VK_ESCAPE};
    std::size_t at = 0;
    auto byte = [&] { return at < size ? data[at++] : std::uint8_t{0}; };
    FuzzedList list(nullptr);
    gui::StringListModel& strings = list.GetStrings();
    list.SetRect(math::RECTF(0, 0, 200, 120));
    list.UpdateLayout();
    while (at < size) {
        unsigned before = strings.GetSelected();
        bool selects = false;
        switch (byte() % 9) {
            case 0:
                strings.Items.resize(byte() * (byte() % 4 + 1), "x");
                break;
            case 1:
                list.UpdateLayout();
                break;
            case 2:
                list.SetRect(math::RECTF(0, 0, byte() * 2.0f, byte() * 2.0f - 20));
                list.UpdateLayout();
                break;
            case 3:
                list.OnKeyDown(kKeys[byte() % std::size(kKeys)]);
                selects = true;
                break;
            case 4:
                list.OnMouseButton(math::VEC2(byte(), byte() * 2.0f - 100), byte() % 3 == 0 ? 2 : 0,
                                   byte() % 3);
                selects = true;
                break;
            case 5:
                list.OnMouseMove(math::VEC2(byte(), byte() * 4.0f - 300));
                selects = true;
                break;
            case 6:
                list.OnMouseWheel(math::VEC2(10, 10), static_cast<float>(byte()) - 128);
                break;
            case 7:
                list.EnsureVisible(byte() * 17u);
                break;
            default:
                strings.SetSelected(byte() % 2 ? gui::kNone : byte());
                break;
        }
        unsigned selected = strings.GetSelected();
        if (selects && selected != before) Check(selected < strings.GetCount());
        const gui::ScrollBar& bar = *list.GetScrollBar();
        Check(bar.GetValue() >= bar.Min && bar.GetValue() <= bar.Max);
        Check(list.ItemAt(math::VEC2(-1, -1)) == gui::kNone);
    }
    gui::Manager::Get().ProcessEvents();
    return 0;
}
