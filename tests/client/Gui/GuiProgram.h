// GUI tests drive the real input path: input injected into the null window system goes through
// the framework's window procedure to the GUI manager, and each frame ends, as the application's
// does, with Draw and ProcessEvents. Probe controls write what reaches them into a journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/Gui/CompositeControl.h"
#include "client/Gui/Manager.h"
#include "tests/support/NullProgram.h"

namespace test {

using Journal = std::vector<std::string>;

// Runs frames on the null platform with the GUI manager as the first input object.
class GuiProgram : public NullProgram {
public:
    GuiProgram();
    ~GuiProgram();
    // Every step is followed by the manager's Draw and ProcessEvents.
    int RunGui(std::vector<Step> steps);
    gui::Manager& Gui() { return gui::Manager::Get(); }
};

// A test that queues its frames and runs them at the end: input injected in one frame is
// handled after the next one, so Input and Key leave an empty frame after theirs.
class GuiTest : public ::testing::Test {
protected:
    using Step = NullProgram::Step;

    void Then(Step step) { steps.push_back(std::move(step)); }
    void Input(Step inject) {
        Then(std::move(inject));
        Then([] {});
    }
    // Down and up, with the modifiers held until the key has been handled.
    void Key(std::uint32_t key, std::vector<std::uint32_t> modifiers = {});
    void Run() { program.RunGui(std::move(steps)); }

    GuiProgram program;
    std::vector<Step> steps;
};

// A control that notes every notification and input it receives as "<name> <event>".
template <class Base>
class Probe : public Base {
public:
    Probe(gui::CompositeControl* parent, const math::RECTF& rect, bool focusable, std::string name,
          Journal& journal)
        : Base(parent, rect, focusable), name(std::move(name)), journal(journal) {}
    ~Probe() override { Note("deleted"); }

    std::string name;
    Journal& journal;
    bool handleKeys = false;

    void Note(const std::string& event) { journal.push_back(name + " " + event); }

protected:
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnShow() override { Note("OnShow"); }
    void OnHide() override { Note("OnHide"); }
    void OnFocusEnter() override { Note("OnFocusEnter"); }
    void OnFocusLeave() override { Note("OnFocusLeave"); }
    void OnMouseEnter() override { Note("OnMouseEnter"); }
    void OnMouseLeave() override { Note("OnMouseLeave"); }
    void OnRectChange() override { Note("OnRectChange"); }
    void OnMouseMove(const math::VEC2& p) override { Note("OnMouseMove " + Pos(p)); }
    void OnMouseButton(const math::VEC2& p, int button, int action) override {
        Note("OnMouseButton " + Pos(p) + " " + std::to_string(button) + " " +
             std::to_string(action));
    }
    void OnMouseWheel(const math::VEC2& p, float delta) override {
        Note("OnMouseWheel " + Pos(p) + " " + std::to_string(static_cast<int>(delta)));
    }
    void OnDragEnter(gui::Control* source, const boost::shared_ptr<gui::DragData>&) override {
        Note("OnDragEnter " + Name(source));
    }
    void OnDragLeave(gui::Control* source, const boost::shared_ptr<gui::DragData>&) override {
        Note("OnDragLeave " + Name(source));
    }
    void OnDragOver(const math::VEC2& p, gui::Control* source,
                    const boost::shared_ptr<gui::DragData>&) override {
        Note("OnDragOver " + Pos(p) + " " + Name(source));
    }
    void OnDragDrop(const math::VEC2& p, gui::Control* source,
                    const boost::shared_ptr<gui::DragData>&) override {
        Note("OnDragDrop " + Pos(p) + " " + Name(source));
    }
    void OnDragCancel(const math::VEC2&, gui::Control* source,
                      const boost::shared_ptr<gui::DragData>&) override {
        Note("OnDragCancel " + Name(source));
    }
    void OnDragFinished(bool dropped, gui::Control* target,
                        const boost::shared_ptr<gui::DragData>&) override {
        Note(std::string("OnDragFinished ") + (dropped ? "dropped " : "cancelled ") + Name(target));
    }
    bool OnKeyDown(std::uint32_t key) override {
        Note("OnKeyDown " + std::to_string(key));
        return handleKeys || Base::OnKeyDown(key);
    }
    bool OnChar(char c) override {
        Note(std::string("OnChar ") + c);
        return handleKeys;
    }

private:
    static std::string Pos(const math::VEC2& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    static std::string Name(gui::Control* c) {
        if (!c) return "null";
        if (auto* p = dynamic_cast<Probe<gui::Control>*>(c)) return p->name;
        if (auto* p = dynamic_cast<Probe<gui::CompositeControl>*>(c)) return p->name;
        return "?";
    }
};

using ProbeControl = Probe<gui::Control>;
using ProbeContainer = Probe<gui::CompositeControl>;

// The entries of a journal that start with one of the prefixes, in order.
Journal Only(const Journal& journal, const std::vector<std::string>& prefixes);

}  // namespace test
