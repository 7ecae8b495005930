// The random GUI run: the program and its scene, the byte decoder, the changes made to the
// controls, and the rules checked after every frame.
//
// [Program] [Scene] [Decoding] [Changes] [Rules] [Run]
#include "tests/client/Gui/random/RandomGui.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <typeinfo>

#include "Common/Logger.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/Label.h"
#include "client/Gui/ListComboBox.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Menu.h"
#include "client/Gui/RadioButton.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TabControl.h"
#include "client/Gui/TextComboBox.h"
#include "client/Gui/TrackBar.h"
#include "client/Gui/Window.h"
#include "client/ResMngr/ResMngr.h"
#include "demo/Application.h"
#include "demo/DragDropWindow.h"
#include "demo/StringHints.h"
#include "platform/WindowSystem.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"
#include "tests/support/DefaultSettings.h"

namespace test {

namespace {

using gui::Control;
using math::RECTF;
using math::VEC2;
using platform::null::ButtonAction;
using platform::null::MouseButton;

// A key code no keyboard sends: its message carries a change to run between two input messages.
constexpr std::uint32_t kChangeKey = 0xFF;
// How many frames of notes the failure trace keeps. Older lines are dropped as new frames come
// (see Frame).
constexpr int kTraceFrames = 12;
// Frames run after the input runs out or maxFrames is passed. The first of them releases every
// held button and key. Three such frames run, and the fourth exits the loop.
constexpr int kSettleFrames = 3;

// Reads the input bytes in order. Past the end it returns 0 rather than failing, so a truncated
// input decodes as if padded with zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Names a control for failure messages by the first dynamic_cast that matches, so the order of the
// chain decides the name of a control that is several of these types. It adds the control's
// rectangle as GetRect gives it and the title of its topmost window, if that is a Window.
std::string Describe(const Control* c) {
    if (!c) return "null";
    const char* kind = "Control";
    if (dynamic_cast<const gui::Window*>(c))
        kind = "Window";
    else if (dynamic_cast<const gui::TextComboBox*>(c))
        kind = "TextComboBox";
    else if (dynamic_cast<const gui::ListComboBox*>(c))
        kind = "ListComboBox";
    else if (dynamic_cast<const gui::TabControl::Tab*>(c))
        kind = "Tab";
    else if (dynamic_cast<const gui::TabControl*>(c))
        kind = "TabControl";
    else if (dynamic_cast<const gui::List*>(c))
        kind = "List";
    else if (dynamic_cast<const gui::Edit*>(c))
        kind = "Edit";
    else if (dynamic_cast<const gui::AbstractButton*>(c))
        kind = "Button";
    else if (dynamic_cast<const gui::AbstractTrackBar*>(c))
        kind = "TrackBar";
    else if (dynamic_cast<const gui::AbstractScrollBar*>(c))
        kind = "ScrollBar";
    else if (dynamic_cast<const gui::Menu*>(c))
        kind = "Menu";
    else if (dynamic_cast<const gui::Label*>(c))
        kind = "Label";
    else if (dynamic_cast<const DragDropControl*>(c))
        kind = "DragDropCell";
    const Control* top = c;
    while (top->GetParent())
        top = top->GetParent();
    std::ostringstream out;
    out << kind;
    const RECTF& r = c->GetRect();
    out << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    if (auto* window = dynamic_cast<const gui::Window*>(top))
        out << " in '" << window->Title << "'";
    return out.str();
}

// Declared ahead because Owned keeps a reference to the harness and registers itself with it.
class Harness;

// What the scene's owner keeps for each control it created: the hint and cursor it handed the
// control (deleted with it, as the demo's windows do) and its entry in the owner's records.
class Owned {
public:
    // Registers `self` in the harness's owned_ map; the destructor removes it again. owned_
    // therefore holds exactly the Tracked controls not yet destroyed.
    Owned(Harness& harness, Control* self);
    virtual ~Owned();
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    // Hands the control a new hint (or none) and only then deletes the previous one.
    void GiveHint(std::unique_ptr<gui::Hint> hint) {
        self_->SetHint(hint.get());
        hint_ = std::move(hint);
    }
    // Same order as GiveHint: the control is pointed at the new cursor before the old one is
    // freed.
    void GiveCursor(std::unique_ptr<gui::Cursor> cursor) {
        self_->SetCursor(cursor.get());
        cursor_ = std::move(cursor);
    }

private:
    Harness& harness_;
    Control* self_;
    std::unique_ptr<gui::Hint> hint_;
    std::unique_ptr<gui::Cursor> cursor_;
};

// Puts a control type and Owned under one object. T is listed first, so it is fully built before
// Owned registers `this`. On deletion the Owned part is destroyed first, which removes the entry
// from owned_ before T's own destructor runs.
template <class T>
class Tracked final : public T, public Owned {
public:
    template <class... Args>
    explicit Tracked(Harness& harness, Args&&... args)
        : T(std::forward<Args>(args)...), Owned(harness, this) {}
};

// One change to the controls. Its targets are looked up when it runs, not when it is decoded:
// a change run between two input messages finds the state of that moment.
struct Change {
    // kCount only bounds the decoder's modulus, so every byte value maps to one of the twelve real
    // kinds.
    enum Kind {
        kHide,
        kShow,
        kDisable,
        kEnable,
        kMove,
        kDestroy,
        kDeleteLater,
        kFocus,
        kPopup,
        kDemoWindow,
        kItems,
        kRebuild,
        kCount
    };
    int kind = kHide;
    // p[0] and p[1] choose the target through Target (role and index); p[2] and p[3] are read
    // differently by each kind.
    std::uint8_t p[4] = {};
};

// Drives one random run. It decodes the bytes into injected input and changes each frame, owns the
// scene, and checks the GUI's invariants after every frame. As an input object it is registered
// ahead of the GUI, so it sees every message first.
class Harness final : public frame::IInputObject {
public:
    Harness(const std::uint8_t* data, std::size_t size, int maxFrames)
        : in_(data, size), maxFrames_(maxFrames) {}

    RandomGuiResult Run();

    // --- Owned controls ---
    void Register(Owned* owned, Control* self) { owned_[self] = owned; }
    void Unregister(Control* self) { owned_.erase(self); }
    // The map's key is a non-const pointer, so the lookup has to cast the constness away.
    bool IsOwned(const Control* c) const { return owned_.count(const_cast<Control*>(c)) != 0; }

    // --- The spy: first in the input chain, it sees every message before the GUI ---
    bool OnKeyDown(std::uint32_t key) override;
    bool OnMouseButton(const VEC2& position, int button, int action) override;

private:
    // [Program]
    void Frame();
    // [Scene]
    void BuildScene();
    void PrepareDemo();
    void OnSceneClick(gui::AbstractButton* button);
    template <class T, class... Args>
    Tracked<T>* Make(Args&&... args) {
        return new Tracked<T>(*this, std::forward<Args>(args)...);
    }
    // [Decoding]
    void DecodeFrame();
    void DecodeOp();
    void MoveTo(int x, int y);
    void Button(int button, ButtonAction action);
    void Key(std::uint8_t which, std::uint8_t modifiers);
    void ReleaseKey(std::uint32_t key);
    void ReleaseEverything();
    // [Changes]
    void Apply(const Change& change);
    Control* Target(std::uint8_t role, std::uint8_t index);
    std::vector<Control*> AllControls() const;
    void Destroy(Control* target, bool later);
    gui::Menu* DemoMenu() const;
    // [Rules]
    void Check();
    void Fail(const std::string& rule);
    void CheckWindowFollowsMouse(gui::Window* window);

    // Notes accumulate into the current frame's trace line and are cleared after it is stored.
    void Note(const std::string& text) { frameNote_ += text + "; "; }

    Bytes in_;
    int maxFrames_;
    // Counts calls of Frame, including the settle frames and the one that exits.
    int frame_ = 0;
    int settle_ = 0;
    bool stopped_ = false;
    // The framework's clock reads this value, so time advances only as DecodeFrame decides.
    float now_ = 0;
    Application* app_ = nullptr;
    platform::null::NullWindowSystem* window_ = nullptr;
    std::map<Control*, Owned*> owned_;
    gui::Window* scene_ = nullptr;
    gui::Menu* menu_ = nullptr;
    // The combo boxes of the scene and the lists they show; the scene owns both.
    std::vector<std::pair<gui::DropDownBox*, gui::StringList*>> boxes_;
    // Picks which of the four behaviours the next scene-button click gets.
    int clicks_ = 0;

    // The input model: what has been sent, and what the program had handled when this frame
    // began (everything sent in an earlier frame).
    int mouseX_ = 400, mouseY_ = 300;  // pixels
    bool buttonsSent_[3] = {};
    bool buttonsHandled_[3] = {};
    std::set<std::uint32_t> keysSent_;
    std::set<std::uint32_t> keysHandled_;
    // Changes waiting for their marker message. Each posted kChangeKey message runs the oldest
    // one, in order.
    std::deque<Change> atMessage_;

    // What the spy saw at the last left press: where, and where each window was then.
    VEC2 pressPos_;
    std::map<Control*, RECTF> windowsAtPress_;
    VEC2 screenAtPress_;
    // Top-level windows moved by a change since the last press. Their drag no longer starts from
    // the recorded rectangle, so the follow-the-mouse rule skips them.
    std::set<Control*> movedSincePress_;

    std::string frameNote_;
    // A rolling record of the last kTraceFrames frames, returned with the result.
    std::deque<std::string> trace_;
    // Holds only the first broken rule; later ones are ignored by Fail.
    std::string failure_;
};

Owned::Owned(Harness& harness, Control* self) : harness_(harness), self_(self) {
    harness_.Register(this, self);
}

Owned::~Owned() {
    harness_.Unregister(self_);
}

// ---------------------------------------------------------------------------------------------
// [Program]

RandomGuiResult Harness::Run() {
    namespace fs = std::filesystem;
    // One copy of the data for every run of the process, gone when the process ends.
    struct RunFolder {
        // Removed when the process's static objects are destroyed. A failure to remove is ignored.
        fs::path path;
        ~RunFolder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    // Built once per process on the first Run. It copies every data file into a fresh temporary
    // folder with a random suffix and writes the null platform's settings there. Later runs reuse
    // the same folder.
    static const RunFolder folder = [] {
        fs::path path = fs::temp_directory_path() /
                        ("veldmoor-random-gui-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
        for (const auto& entry : fs::directory_iterator(VELDMOOR_DATA_DIR))
            fs::copy(entry.path(), path / entry.path().filename(),
                     fs::copy_options::overwrite_existing);
        std::ofstream(path / "Settings.cfg", std::ios::binary) << test::kNullPlatformSettings;
        return RunFolder{path};
    }();
    const fs::path& dir = folder.path;
    fs::path previous = fs::current_path();
    // Relative names such as Log.txt, Errors.log and the data files resolve inside the copied
    // folder until the working folder is restored near the end.
    fs::current_path(dir);
    std::error_code ignored;
    // A crash report or log left by an earlier run in this process must not be counted against
    // this one.
    fs::remove(dir / "Errors.log", ignored);
    fs::remove(dir / "Log.txt", ignored);

    frame::ResetFramework();
    auto window = std::make_unique<platform::null::NullWindowSystem>();
    window_ = window.get();
    frame::SetWindowSystem(std::move(window));
    frame::SetDirect3DFactory([] { return std::make_unique<platform::null::NullDirect3D>(); });
    // The clock returns the harness's now_, so popup-hint timing follows the decoded frame times,
    // not real time.
    frame::SetClock([this] { return now_; });
    auto destroySingletons = [] {
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    };
    // The singletons are destroyed before the run too, so a previous run's manager, canvas,
    // sprites or resources cannot leak into this one.
    destroySingletons();
    logger::CreateLogger();
    auto* log = new logger::TextFileLog("Log.txt", "");
    logger::GetLogger()->Register(log, 0xFFFFFFFF);
    app_ = new Application;
    frame::RegisterFrameObject(app_);
    // The order decides who sees a message first: the harness spy, then the GUI manager, then the
    // application.
    frame::RegisterInputObject(this);
    gui::Manager& gui = gui::Manager::Get();
    frame::RegisterInputObject(&gui);
    frame::RegisterInputObject(app_);
    gui.OnUnhandledKeyDown.Bind(app_, &Application::OnUnhandledKeyDown);

    // Runs the framework's loop, calling Frame once per frame until frame::Exit is called.
    frame::Go("VELDMOOR", 800, 600, [this] { Frame(); });

    // The scene's owner goes with the program: the controls it still owns, then the rest.
    while (!owned_.empty()) {
        Control* victim = owned_.begin()->first;
        for (Control* c = victim->GetParent(); c; c = c->GetParent())
            if (IsOwned(c)) victim = c;
        delete victim;
    }
    delete app_;
    app_ = nullptr;
    destroySingletons();
    logger::DeleteLogger();
    delete log;
    frame::ResetFramework();

    // A crash report counts as a failure only when no rule had failed already.
    std::ifstream errors(dir / "Errors.log", std::ios::binary);
    std::ostringstream report;
    report << errors.rdbuf();
    if (failure_.empty() && !report.str().empty())
        failure_ = "the program wrote a crash report:\n" + report.str();
    fs::current_path(previous);

    RandomGuiResult result;
    result.frames = frame_;
    result.failure = failure_;
    for (const std::string& line : trace_)
        result.trace += line + "\n";
    return result;
}

void Harness::Frame() {
    if (stopped_) return;
    ++frame_;
    // At the start of a frame, everything injected in earlier frames has been delivered, so the
    // handled state catches up with the sent state.
    std::copy(std::begin(buttonsSent_), std::end(buttonsSent_), std::begin(buttonsHandled_));
    keysHandled_ = keysSent_;
    // The demo menu is trimmed before the scene adds its own menu. DemoMenu also skips owned
    // menus, so it still finds the demo's.
    if (frame_ == 1) {
        PrepareDemo();
        BuildScene();
    }
    if (in_.Empty() || frame_ > maxFrames_) {
        if (settle_ == 0) ReleaseEverything();
        if (++settle_ > kSettleFrames) {
            stopped_ = true;
            frame::Exit();
            return;
        }
    } else {
        DecodeFrame();
    }
    // The application step comes after decoding, with this frame's injected input and changes
    // already queued.
    app_->FrameStep();
    trace_.push_back("frame " + std::to_string(frame_) + ": " + frameNote_);
    if (trace_.size() > kTraceFrames) trace_.pop_front();
    frameNote_.clear();  // what runs between the next frame's messages belongs to that frame
    // The rules are checked once the frame's step has finished. The first failure stops the loop
    // at the end of this frame.
    Check();
    if (!failure_.empty()) {
        stopped_ = true;
        frame::Exit();
    }
}

// Only the marker key is consumed, and it always returns true so the GUI never sees it. An empty
// queue still swallows the message.
bool Harness::OnKeyDown(std::uint32_t key) {
    if (key != kChangeKey) return false;
    if (!atMessage_.empty()) {
        Change change = atMessage_.front();
        atMessage_.pop_front();
        Apply(change);
    }
    return true;
}

bool Harness::OnMouseButton(const VEC2& position, int button, int action) {
    // Action 0 is a press and 2 a double click, in ButtonAction's order (down, up, double). Both
    // start a left press, so the position, screen size and every ordinary-layer window's rectangle
    // are recorded, and the moved set is cleared.
    if (button == 0 && (action == 0 || action == 2)) {
        pressPos_ = position;
        screenAtPress_ = {frame::GetScreenWidth(), frame::GetScreenHeight()};
        windowsAtPress_.clear();
        movedSincePress_.clear();
        for (Control* c : gui::Manager::Get().GetLayer(gui::Manager::kOrdinaryLayer))
            if (dynamic_cast<gui::Window*>(c)) windowsAtPress_[c] = c->GetRect();
    }
    // The spy never consumes mouse buttons; the message goes on to the GUI.
    return false;
}

// ---------------------------------------------------------------------------------------------
// [Scene]

// The demo's main menu without its exit, which would end the run.
void Harness::PrepareDemo() {
    if (gui::Menu* menu = DemoMenu()) {
        auto& items = menu->Items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [](const gui::Menu::Item& item) { return item.Id == kExit; }),
                    items.end());
        menu->UpdateLayout();
    }
}

// The first menu on the popup layer that the harness did not create is taken as the demo's main
// menu.
gui::Menu* Harness::DemoMenu() const {
    for (Control* c : gui::Manager::Get().GetLayer(gui::Manager::kPopupLayer))
        if (auto* menu = dynamic_cast<gui::Menu*>(c); menu && !IsOwned(menu)) return menu;
    return nullptr;
}

// One control of every kind, each with a hint and some with a cursor of their own.
void Harness::BuildScene() {
    // Gives an owned control a hint: the popup kind when `popup` is set, otherwise the plain kind.
    auto hinted = [](Owned* owned, const char* text, bool popup) {
        if (popup)
            owned->GiveHint(std::make_unique<StringPopupHint>(text));
        else
            owned->GiveHint(std::make_unique<StringHint>(text));
    };
    auto* window = Make<gui::Window>(RECTF(20, 90, 440, 590), "Scena");
    scene_ = window;
    hinted(window, "okno", false);

    auto* label = Make<gui::Label>(window, "Etykieta", 0u);
    label->SetRect(RECTF(10, 4, 200, 20));
    hinted(label, "etykieta", true);
    auto* button = Make<gui::Button>(window, "Przycisk", true);
    button->SetRect(RECTF(10, 24, 100, 48));
    button->OnClick.Bind([this](gui::AbstractButton* b) { OnSceneClick(b); });
    hinted(button, "przycisk", true);
    button->GiveCursor(std::make_unique<gui::DragCursor>(gui::Hand));
    auto* check = Make<gui::CheckBox>(window, "Pole");
    check->SetRect(RECTF(110, 24, 200, 46));
    hinted(check, "pole", false);
    // Three radios in group 7, 56 wide and 60 apart, with only the first ticked at the start.
    for (int i = 0; i < 3; ++i) {
        auto* radio = Make<gui::RadioButton>(window, "Opcja", 7, i == 0);
        radio->SetRect(RECTF(210 + 60.0f * i, 24, 266 + 60.0f * i, 46));
        if (i == 1) hinted(radio, "opcja", true);
    }
    auto* edit = Make<gui::Edit>(window, false);
    edit->SetRect(RECTF(10, 54, 200, 78));
    edit->SetText("tekst do edycji");
    hinted(edit, "edycja", true);
    edit->GiveCursor(std::make_unique<gui::DragCursor>(gui::IBeam));
    auto* password = Make<gui::Edit>(window, true);
    password->SetRect(RECTF(210, 54, 380, 78));
    auto* list = Make<gui::StringList>(window);
    for (int i = 0; i < 30; ++i)
        list->GetStrings().Items.push_back("wiersz " + std::to_string(i));
    list->SetRect(RECTF(10, 84, 180, 184));
    list->UpdateLayout();
    hinted(list, "lista", false);
    auto* track = Make<gui::TrackBar>(window, false);
    track->SetRange(0, 20, 1);
    track->SetRect(RECTF(190, 84, 380, 108));
    hinted(track, "suwak", true);
    auto* vertical = Make<gui::TrackBar>(window);
    vertical->Orientation = gui::AbstractTrackBar::kVertical;
    // A vertical bar running from -1 to 1 in steps of a quarter.
    vertical->SetRange(-1, 1, 0.25);
    vertical->SetRect(RECTF(190, 112, 214, 184));
    auto* scroll = Make<gui::ScrollBar>(window, true);
    scroll->Orientation = gui::AbstractScrollBar::kHorizontal;
    scroll->Max = 100;
    scroll->PageCount = 4;
    scroll->SetRect(RECTF(220, 112, 380, 130));
    hinted(scroll, "pasek", false);

    auto* tabs = Make<gui::TabControl>(window);
    gui::TabControl::Tab* first = tabs->AddTab("Pierwsza");
    gui::TabControl::Tab* second = tabs->AddTab("Druga");
    tabs->SelectTab(0);
    tabs->SetRect(RECTF(10, 190, 380, 300));
    auto* inner = Make<gui::Button>(first, "W zakładce", true);
    inner->SetRect(RECTF(8, 8, 120, 32));
    auto* innerEdit = Make<gui::Edit>(first, false);
    innerEdit->SetRect(RECTF(130, 8, 300, 32));
    hinted(innerEdit, "edycja w zakładce", false);
    auto* innerList = Make<gui::StringList>(second);
    for (int i = 0; i < 5; ++i)
        innerList->GetStrings().Items.push_back("pozycja " + std::to_string(i));
    innerList->SetRect(RECTF(8, 8, 200, 70));
    innerList->UpdateLayout();
    auto* innerCheck = Make<gui::CheckBox>(second, "W drugiej");
    innerCheck->SetRect(RECTF(210, 8, 340, 30));

    // Both combo boxes, each with its list, a top-level control the scene owns.
    auto* choices = Make<gui::StringList>(nullptr);
    for (int i = 0; i < 12; ++i)
        choices->GetStrings().Items.push_back("wybór " + std::to_string(i));
    choices->GetStrings().SetSelected(2);
    choices->SetRect(RECTF(0, 0, 170, 100));
    auto* listCombo = Make<gui::ListComboBox>(window, choices);
    listCombo->SetRect(RECTF(10, 306, 180, 330));
    hinted(listCombo, "lista rozwijana", true);
    // Each combo box is recorded with its list so Destroy can delete or detach them together and
    // kPopup can drop one down.
    boxes_.emplace_back(listCombo, choices);
    auto* suggestions = Make<gui::StringList>(nullptr);
    for (int i = 0; i < 12; ++i)
        suggestions->GetStrings().Items.push_back("podpowiedź " + std::to_string(i));
    suggestions->SetRect(RECTF(0, 0, 190, 120));
    auto* textCombo = Make<gui::TextComboBox>(window, suggestions);
    textCombo->SetRect(RECTF(190, 306, 380, 330));
    boxes_.emplace_back(textCombo, suggestions);

    // Drag sources and targets carrying a payload.
    for (int i = 0; i < 4; ++i) {
        // The first two cells carry the characters 'P' and 'Q'; the last two carry '\0'.
        auto* cell = Make<DragDropControl>(window, i < 2 ? static_cast<char>('P' + i) : '\0');
        cell->SetRect(RECTF(10 + 50.0f * i, 340, 56 + 50.0f * i, 380));
        if (i == 0) hinted(cell, "komórka", false);
    }

    // kRebuild can call this again. The menu is made only when none is owned, so a rebuilt scene
    // keeps the existing menu.
    if (!menu_ || !IsOwned(menu_)) {
        auto* menu = Make<gui::Menu>();
        menu->AddItem("Pierwsza", "Ctrl+1", 1);
        menu->AddItem("Druga", "", 2);
        menu->AddSeparator();
        menu->AddItem("Trzecia", "", 3);
        menu->OnCommand.Bind(
            [this](gui::Menu*, unsigned id) { Note("menu " + std::to_string(id)); });
        menu_ = menu;
    }
    Note("scene built");
}

// The scene button's handler changes the scene from inside the queue's delivery, as handlers do.
void Harness::OnSceneClick(gui::AbstractButton* button) {
    switch (clicks_++ % 4) {
        case 0:
            Note("click: delete later");
            // The button schedules its own deletion from inside its click handler, while the
            // manager is still delivering the click.
            gui::Manager::Get().DeleteLater(button);
            break;
        case 1:
            Note("click: hide");
            button->SetVisible(false);
            break;
        case 2:
            Note("click: menu");
            if (menu_ && IsOwned(menu_)) menu_->Popup(gui::Manager::Get().GetMousePos());
            break;
        default:
            Note("click");
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// [Decoding]

void Harness::DecodeFrame() {
    // Bits 3 and 4 both set choose the long 0.8 s step. The low three bits give 0 to 7 operations.
    // For example, header 0x1B gives 0.8 s and 3 operations; 0x03 gives a sixtieth and 3.
    std::uint8_t header = in_.Byte();
    // Mostly a sixtieth of a second; sometimes long enough for a popup hint to show.
    now_ += (header & 0x18) == 0x18 ? 0.8f : 1.0f / 60;
    int ops = header & 7;
    // The loop stops early if the input runs out partway through the frame.
    for (int i = 0; i < ops && !in_.Empty(); ++i)
        DecodeOp();
}

void Harness::DecodeOp() {
    // The op value picks the action by range. 0-9 aim at a control, 10-12 move relative to the
    // mouse, 13 move anywhere, 14-19 toggle a button, 20 double click, 21 wheel, 22-25 key, 26
    // character and 27 release a held key. The remaining 28-39 are changes, 12 of the 40 values.
    std::uint8_t op = in_.Byte() % 40;
    bool held = buttonsSent_[0] || buttonsSent_[1] || buttonsSent_[2];
    float ppu = frame::GetPixelsPerUnit();
    if (op < 10) {
        // Aimed at a control: anywhere on it or a little beside it.
        std::uint8_t role = in_.Byte(), index = in_.Byte();
        // Each fraction runs from -0.2 (byte 0) to 1.2 (byte 255), reaching up to a fifth of the
        // control's size beyond each side.
        float fx = in_.Byte() / 255.0f * 1.4f - 0.2f, fy = in_.Byte() / 255.0f * 1.4f - 0.2f;
        Control* target = Target(role, index);
        if (!target) return;
        VEC2 corner = target->ClientToScreen();
        const RECTF& r = target->GetRect();
        float x = corner.x + fx * r.Width(), y = corner.y + fy * r.Height();
        // Control coordinates are in units; the injected mouse is in pixels, so each coordinate is
        // scaled by the pixels per unit and floored.
        MoveTo(static_cast<int>(std::floor(x * ppu)), static_cast<int>(std::floor(y * ppu)));
    } else if (op < 13) {
        // Each step is between -32 and +32 pixels from the last position sent.
        int dx = static_cast<int>(in_.Byte() % 65) - 32,
            dy = static_cast<int>(in_.Byte() % 65) - 32;
        MoveTo(mouseX_ + dx, mouseY_ + dy);
    } else if (op < 14) {
        // Outside the window only while a button holds the mouse, as a captured mouse reports.
        int x = in_.Byte() * 4 - 100, y = in_.Byte() * 3 - 80;
        if (!held) {
            int width = static_cast<int>(800 * ppu), height = static_cast<int>(600 * ppu);
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
        }
        MoveTo(x, y);
    } else if (op < 20) {
        std::uint8_t b = in_.Byte();
        // b % 8 of 0-4 picks left (index 0), 5-6 right (index 2) and 7 middle (index 1). So the
        // left button comes 5 times in 8.
        int button = b % 8 < 5 ? 0 : b % 8 < 7 ? 2 : 1;
        Button(button, buttonsSent_[button] ? ButtonAction::kUp : ButtonAction::kDown);
    } else if (op < 21) {
        if (!buttonsSent_[0]) {
            // The second press of a double click: down, up, double click (held until a release).
            Button(0, ButtonAction::kDown);
            Button(0, ButtonAction::kUp);
            // After the double-click message the left button counts as held, since only kUp clears
            // buttonsSent_.
            Button(0, ButtonAction::kDoubleClick);
        }
    } else if (op < 22) {
        // The wheel moves from -3 to +3 notches, and 0 is a possible value.
        int notches = static_cast<int>(in_.Byte() % 7) - 3;
        window_->InjectWheel(notches, mouseX_, mouseY_);
        Note("wheel " + std::to_string(notches));
    } else if (op < 26) {
        std::uint8_t which = in_.Byte(), modifiers = in_.Byte();
        Key(which, modifiers);
    } else if (op < 27) {
        std::uint8_t c = in_.Byte();
        // Control characters are turned into letters: 27 becomes 'a' + 1, which is 'b'. Bytes of
        // 32 and above are sent as they are.
        window_->InjectText(std::string(1, static_cast<char>(c < 32 ? 'a' + c % 26 : c)));
        Note("char");
    } else if (op < 28) {
        // Picks one of the held keys by index, wrapping around the set's size.
        if (!keysSent_.empty())
            ReleaseKey(*std::next(keysSent_.begin(), in_.Byte() % keysSent_.size()));
    } else {
        Change change;
        // The kind is the byte modulo kCount, and four parameter bytes follow. One more byte
        // chooses the timing: one value in three queues the change for a marker message.
        change.kind = in_.Byte() % Change::kCount;
        for (std::uint8_t& p : change.p)
            p = in_.Byte();
        // Now, before the handled input reaches the controls, or between two input messages.
        if (in_.Byte() % 3 == 0) {
            atMessage_.push_back(change);
            // The marker goes into the window's message queue behind the input already injected,
            // so OnKeyDown applies the change between those messages.
            window_->PostMessage({platform::WM_KEYDOWN, kChangeKey, 1});
            Note("change " + std::to_string(change.kind) + " between messages");
        } else {
            Apply(change);
        }
    }
}

void Harness::MoveTo(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
    window_->InjectMouseMove(x, y);
    Note("move " + std::to_string(x) + "," + std::to_string(y));
}

void Harness::Button(int button, ButtonAction action) {
    static const MouseButton kButtons[] = {MouseButton::kLeft, MouseButton::kMiddle,
                                           MouseButton::kRight};
    window_->InjectMouseButton(kButtons[button], action, mouseX_, mouseY_);
    // Both a press and a double click leave the button held.
    buttonsSent_[button] = action != ButtonAction::kUp;
    static const char* kNames[] = {"left", "middle", "right"};
    static const char* kActions[] = {"down", "up", "double"};
    // kActions is indexed by ButtonAction's value, so its order must stay down, up, double.
    Note(std::string(kNames[button]) + " " + kActions[static_cast<int>(action)]);
}

// A key with modifiers pressed before it; the key and the modifiers are released at once, or
// left held for a later frame.
void Harness::Key(std::uint8_t which, std::uint8_t modifiers) {
    using namespace platform;
    // Twenty-three keys. Tab and Space appear twice, so they come up more often than the others.
    static const std::uint32_t kKeys[] = {
        VK_TAB,  VK_RETURN, VK_ESCAPE, VK_SPACE, VK_LEFT,  VK_RIGHT, VK_UP,    VK_DOWN,
        VK_HOME, VK_END,    VK_DELETE, VK_BACK,  VK_PRIOR, VK_NEXT,  'A',      'C',
        'V',     'X',       'Z',       'Y',      VK_TAB,   VK_SPACE, VK_F1 + 8};
    std::uint32_t key = kKeys[which % std::size(kKeys)];
    std::vector<std::uint32_t> held;
    // Bit 0 adds Shift and bit 1 Ctrl. Alt needs bits 2-4 all set. For example, 0x1D gives Shift
    // and Alt, and 0x03 gives Shift and Ctrl.
    if (modifiers & 1) held.push_back(VK_SHIFT);
    if (modifiers & 2) held.push_back(VK_CONTROL);
    if ((modifiers & 0x1C) == 0x1C) held.push_back(VK_MENU);
    for (std::uint32_t m : held) {
        // A modifier already held is not pressed again, keeping the held set equal to the keys
        // actually down.
        if (keysSent_.count(m)) continue;
        window_->InjectKeyDown(m);
        keysSent_.insert(m);
    }
    // A key still held from an earlier frame is released before it is pressed again.
    if (keysSent_.count(key)) ReleaseKey(key);
    window_->InjectKeyDown(key);
    keysSent_.insert(key);
    // Letter keys also type their lowercase letter unless Ctrl is in the modifiers: 'C' alone
    // types "c", while Ctrl+'C' sends only the key.
    bool typed = !(modifiers & 2) && (key >= 'A' && key <= 'Z');
    if (typed) window_->InjectText(std::string(1, static_cast<char>(key - 'A' + 'a')));
    // Enter, Tab and Backspace also deliver the characters a real keyboard produces with them.
    if (key == VK_RETURN) window_->InjectText("\r");
    if (key == VK_TAB) window_->InjectText("\t");
    if (key == VK_BACK) window_->InjectText("\b");
    Note("key " + std::to_string(key) + " mods " + std::to_string(modifiers & 3));
    // Bit 5 leaves the key held and bit 6 leaves the modifiers held, for a later frame, for
    // ReleaseKey, or for the settle release.
    if (!(modifiers & 0x20)) ReleaseKey(key);
    if (!(modifiers & 0x40))
        for (std::uint32_t m : held)
            ReleaseKey(m);
}

void Harness::ReleaseKey(std::uint32_t key) {
    // Only keys recorded as held are released, so a second release of the same key sends nothing.
    if (!keysSent_.erase(key)) return;
    window_->InjectKeyUp(key);
    Note("key up " + std::to_string(key));
}

void Harness::ReleaseEverything() {
    for (int button = 0; button < 3; ++button)
        if (buttonsSent_[button]) Button(button, ButtonAction::kUp);
    while (!keysSent_.empty())
        ReleaseKey(*keysSent_.begin());
}

// ---------------------------------------------------------------------------------------------
// [Changes]

std::vector<Control*> Harness::AllControls() const {
    // Walks every control depth-first, each parent before its children. It needs std::function
    // because the lambda calls itself.
    std::vector<Control*> all;
    std::function<void(Control*)> add = [&](Control* c) {
        all.push_back(c);
        if (auto* composite = dynamic_cast<gui::CompositeControl*>(c))
            for (Control* child : composite->GetChildren())
                add(child);
    };
    // Covers manager layers 0 to 2, so controls on any of them can be picked as targets.
    for (int layer = 0; layer < 3; ++layer)
        for (Control* c : gui::Manager::Get().GetLayer(layer))
            add(c);
    return all;
}

// The hovered, focused, pressed or dragged control, a relative of one, a pop-up, or any control.
Control* Harness::Target(std::uint8_t role, std::uint8_t index) {
    gui::Manager& m = gui::Manager::Get();
    Control* target = nullptr;
    // Roles 0-6 name a control; the other five of the twelve values fall straight through to a
    // pick among all controls.
    switch (role % 12) {
        case 0:
            target = m.GetHover();
            break;
        case 1:
            target = m.GetFocus();
            break;
        case 2:
            target = m.GetPressed();
            break;
        case 3:
            target = m.IsDragging() ? m.GetPressed() : nullptr;
            break;
        case 4:
        case 5:
            target = m.GetHover();
            // Role 4 climbs to the hovered control's topmost ancestor; role 5 takes its direct
            // parent, which is null for a top-level control.
            if (target && role % 12 == 4)
                while (target->GetParent())
                    target = target->GetParent();
            else if (target)
                target = target->GetParent();
            break;
        case 6: {
            const auto& popups = m.GetLayer(gui::Manager::kPopupLayer);
            if (!popups.empty()) target = popups[index % popups.size()];
            break;
        }
        default:
            break;
    }
    // The manager's own pointers may be stale when a fault left them so: never act on those.
    if (target && !m.IsAlive(target)) target = nullptr;
    if (!target) {
        std::vector<Control*> all = AllControls();
        if (all.empty()) return nullptr;
        // The fallback index wraps around the current list of controls, so the same byte can reach
        // a different control as the scene changes.
        target = all[index % all.size()];
    }
    return target;
}

void Harness::Apply(const Change& change) {
    gui::Manager& m = gui::Manager::Get();
    const std::uint8_t* p = change.p;
    // The target is looked up now, from the scene as it is when the change runs.
    Control* target = Target(p[0], p[1]);
    std::string what = target ? Describe(target) : "nothing";
    switch (change.kind) {
        case Change::kHide:
            if (!target) return;
            Note("hide " + what);
            target->SetVisible(false);
            break;
        case Change::kShow:
            if (!target) return;
            Note("show " + what);
            target->SetVisible(true);
            break;
        case Change::kDisable:
            if (!target) return;
            Note("disable " + what);
            target->SetEnabled(false);
            break;
        case Change::kEnable:
            if (!target) return;
            Note("enable " + what);
            target->SetEnabled(true);
            break;
        case Change::kMove: {
            if (!target) return;
            RECTF r = target->GetRect();
            // Offsets run from -64 (byte 0) to +63.5 (byte 255) units.
            float dx = (p[2] - 128) / 2.0f, dy = (p[3] - 128) / 2.0f;
            RECTF moved(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
            // A top-level control is clamped so at least 40 units of its width stay on screen and
            // its top stays between 0 and H-40. For example, a window 420 wide on an 800-wide
            // screen keeps its left edge between -380 and 760. It is then marked as moved, so the
            // follow-the-mouse rule skips it.
            if (!target->GetParent()) {
                // Programs place their windows where the title bar can be reached.
                float w = r.Width(), W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
                float left = std::clamp(moved.left, 40 - w, W - 40);
                float top = std::clamp(moved.top, 0.0f, H - 40);
                moved = RECTF(left, top, left + w, top + r.Height());
                movedSincePress_.insert(target);
            } else if (p[1] % 4 == 0) {
                moved.right = std::max(moved.left + 4, moved.right + dy);
            }
            Note("move " + what);
            target->SetRect(moved);
            break;
        }
        case Change::kDestroy:
        case Change::kDeleteLater:
            if (!target) return;
            Destroy(target, change.kind == Change::kDeleteLater);
            break;
        case Change::kFocus:
            if (!target) return;
            Note("focus " + what);
            target->Focus();
            break;
        case Change::kPopup:
            switch (p[2] % 4) {
                case 0:
                    if (menu_ && IsOwned(menu_)) {
                        Note("menu popup");
                        menu_->Popup(m.GetMousePos());
                    }
                    break;
                case 1:
                    if (!boxes_.empty()) {
                        // p[3] picks the box, wrapping over the recorded pairs. The box drops down
                        // only while the scene still owns it.
                        gui::DropDownBox* box = boxes_[p[3] % boxes_.size()].first;
                        if (IsOwned(box)) {
                            Note("drop down " + Describe(box));
                            box->DropDown();
                        }
                    }
                    break;
                case 2:
                    Note("hide popups");
                    m.HideAllPopups();
                    break;
                default:
                    Note("cancel drag");
                    m.CancelDrag();
                    break;
            }
            break;
        case Change::kDemoWindow: {
            // Toggles one of eight demo windows. An open one is closed through its OnClose, as its
            // close button would; otherwise the demo menu's command opens it.
            static const MenuCommand kKinds[] = {kStats,    kLogin,  kSettings, kFontPlay,
                                                 kDragDrop, kPuzzle, kAbout,    kBrowser};
            MenuCommand kind = kKinds[p[2] % std::size(kKinds)];
            if (gui::Window* window = app_->GetWindow(kind)) {
                Note("close demo window '" + window->Title + "'");
                window->OnClose(window);
            } else if (gui::Menu* menu = DemoMenu()) {
                Note("open demo window " + std::to_string(kind));
                menu->OnCommand(menu, kind);
            }
            break;
        }
        case Change::kItems:
            if (auto* list = dynamic_cast<gui::StringList*>(target)) {
                auto& strings = list->GetStrings();
                // The list gets 0 to 39 items, padded with "nowy". The selection is p[3] % 48:
                // values 0 to 43 are used as given, which can lie past the end of the items, and
                // 44 to 47 mean none.
                strings.Items.resize(p[2] % 40, "nowy");
                strings.SetSelected(p[3] % 48 < 44 ? p[3] % 48 : gui::kNone);
                list->UpdateLayout();
                Note("items " + what);
            } else if (auto found = owned_.find(target); found != owned_.end()) {
                Owned* owned = found->second;
                switch (p[2] % 4) {
                    case 0:
                        owned->GiveHint(nullptr);
                        break;
                    case 1:
                        owned->GiveHint(std::make_unique<StringPopupHint>("nowa"));
                        break;
                    case 2:
                        owned->GiveHint(std::make_unique<StringHint>("nowa"));
                        break;
                    default:
                        // An odd p[3] removes the cursor; an even one gives a new hand cursor.
                        owned->GiveCursor(p[3] % 2 ? nullptr
                                                   : std::make_unique<gui::DragCursor>(gui::Hand));
                        break;
                }
                Note("hint or cursor " + what);
            }
            break;
        case Change::kRebuild:
            // The scene is rebuilt only after its window has been destroyed; otherwise the change
            // does nothing.
            if (!scene_ || !IsOwned(scene_)) BuildScene();
            break;
        default:
            break;
    }
}

// Destroys the nearest control the scene owns that holds the target (its owner's way: a combo
// box and then its list); a demo window is closed the way its close button closes it.
void Harness::Destroy(Control* target, bool later) {
    gui::Manager& m = gui::Manager::Get();
    Control* victim = target;
    // The climb stops at the nearest ancestor the scene owns, or reaches null for a control of the
    // demo.
    while (victim && !IsOwned(victim))
        victim = victim->GetParent();
    if (!victim) {
        Control* top = target;
        while (top->GetParent())
            top = top->GetParent();
        auto* window = dynamic_cast<gui::Window*>(top);
        // A target with no owned ancestor is left alone unless its topmost control is a window the
        // harness does not own.
        if (!window || IsOwned(window)) return;
        Note("close demo window '" + window->Title + "'");
        window->OnClose(window);
        return;
    }
    std::vector<Control*> companions;
    // For every combo pair whose box lies inside the victim, the list is deleted after the victim,
    // if still owned. When the victim is a list itself, its box is first given no list. Either way
    // the pair leaves boxes_.
    for (auto it = boxes_.begin(); it != boxes_.end();) {
        auto [box, list] = *it;
        bool boxInside = false;
        for (Control* c = box; c; c = c->GetParent())
            if (c == victim) boxInside = true;
        if (boxInside && IsOwned(box)) {
            if (IsOwned(list)) companions.push_back(list);
            it = boxes_.erase(it);
        } else if (list == victim) {
            // The owner takes its list away from the box first.
            if (IsOwned(box)) {
                if (auto* text = dynamic_cast<gui::TextComboBox*>(box)) text->SetList(nullptr);
                if (auto* plain = dynamic_cast<gui::ListComboBox*>(box)) plain->SetList(nullptr);
            }
            it = boxes_.erase(it);
        } else {
            ++it;
        }
    }
    Note(std::string(later ? "delete later " : "delete ") + Describe(victim));
    if (later) {
        m.DeleteLater(victim);
        // The companion lists are scheduled after the victim, so the manager gets them in the same
        // order as the immediate path.
        for (Control* c : companions)
            m.DeleteLater(c);
    } else {
        // Only companions still in owned_ once the victim is gone are deleted.
        delete victim;
        for (Control* c : companions)
            if (IsOwned(c)) delete c;
    }
}

// ---------------------------------------------------------------------------------------------
// [Rules]

void Harness::Fail(const std::string& rule) {
    // Later failures are ignored, so the reported rule is the first one broken, tagged with its
    // frame.
    if (failure_.empty()) failure_ = "frame " + std::to_string(frame_) + ": " + rule;
}

namespace {

// The mode a press started and that must end with the mouse capture; empty when none.
std::string PressMode(Control* c, bool spaceHeld) {
    if (auto* w = dynamic_cast<gui::Window*>(c); w && w->GetDragMode() != gui::Window::kIdle)
        return "window drag mode " + std::to_string(w->GetDragMode());
    // While Space is held, a pressed button is allowed: Space presses a button without the mouse.
    if (auto* b = dynamic_cast<gui::AbstractButton*>(c); b && b->IsPressed() && !spaceHeld)
        return "button pressed";
    if (auto* t = dynamic_cast<gui::AbstractTrackBar*>(c); t && t->IsDragging())
        return "track bar thumb dragged";
    if (auto* s = dynamic_cast<gui::AbstractScrollBar*>(c);
        s && s->GetDragMode() != gui::AbstractScrollBar::kIdle)
        return "scroll bar drag mode " + std::to_string(s->GetDragMode());
    if (auto* e = dynamic_cast<gui::Edit*>(c); e && e->IsMouseSelecting())
        return "edit selecting with the mouse";
    if (auto* l = dynamic_cast<gui::List*>(c); l && l->IsMouseSelecting())
        return "list selecting with the mouse";
    if (auto* d = dynamic_cast<DragDropControl*>(c); d && d->Dragging)
        return "drag-and-drop cell dragging";
    return {};
}

}  // namespace

void Harness::Check() {
    gui::Manager& m = gui::Manager::Get();
    auto alive = [&](Control* c) { return m.IsAlive(c); };
    Control* hover = m.GetHover();
    Control* focus = m.GetFocus();
    Control* pressed = m.GetPressed();
    // Handled, not sent, buttons: input injected this frame may not have reached the GUI yet.
    bool held = buttonsHandled_[0] || buttonsHandled_[1] || buttonsHandled_[2];

    // Liveness is checked first, since every later rule calls methods on these pointers.
    if (hover && !alive(hover)) return Fail("the hovered control is destroyed");
    if (focus && !alive(focus)) return Fail("the focused control is destroyed");
    if (pressed && !alive(pressed)) return Fail("the pressed control is destroyed");
    if (hover && !hover->IsRealVisible())
        return Fail("the hovered control is hidden: " + Describe(hover));
    if (focus && !(focus->IsRealVisible() && focus->IsRealEnabled() && focus->IsFocusable()))
        return Fail("the focused control cannot take the focus: " + Describe(focus));
    if (m.IsDragging()) {
        if (!pressed) return Fail("a drag without a source");
        if (!(pressed->IsRealVisible() && pressed->IsRealEnabled()))
            return Fail("the drag source is hidden or disabled: " + Describe(pressed));
        if (!held) return Fail("a drag outlives the mouse buttons: " + Describe(pressed));
        // During a drag the current cursor must be the drag payload object itself.
        if (m.GetCurrentCursor() != m.GetDragData().get())
            return Fail("the cursor of a drag is not its payload");
    } else {
        // Without a drag, the cursor must be the hovered control's own, or null when nothing is
        // hovered or the control has none.
        gui::Cursor* expected = hover ? hover->GetCursor() : nullptr;
        if (m.GetCurrentCursor() != expected)
            return Fail(
                "the current cursor is not the hovered control's (hover: " + Describe(hover) + ")");
    }
    gui::Hint* expectedHint = hover ? hover->GetHint() : nullptr;
    if (m.GetCurrentHint() != expectedHint)
        return Fail("the current hint is not the hovered control's (hover: " + Describe(hover) +
                    ")");

    bool spaceHeld = keysHandled_.count(platform::VK_SPACE) != 0;
    float W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
    for (Control* c : AllControls()) {
        std::string mode = PressMode(c, spaceHeld);
        // A press mode is allowed only on the control the manager is dragging, the one holding the
        // mouse capture.
        if (!mode.empty() && !(m.IsDragging() && pressed == c))
            return Fail(mode + " without the mouse capture" + (held ? "" : " (no button held)") +
                        ": " + Describe(c));
        // A character carried with the keys goes back when the focus leaves its group of cells.
        if (auto* d = dynamic_cast<DragDropControl*>(c); d && d->IsCarried()) {
            auto* target = dynamic_cast<DragDropControl*>(focus);
            if (!target || target->GetParent() != d->GetParent() || !d->IsRealVisible() ||
                !d->IsRealEnabled())
                return Fail("a character carried while the focus is elsewhere (" + Describe(focus) +
                            "): " + Describe(c));
        }
        auto* window = dynamic_cast<gui::Window*>(c);
        if (!window || c->GetParent() || !c->IsRealVisible()) continue;
        const RECTF& r = c->GetRect();
        // The title strip is inset 4 units, runs 16 units high from top+4 to top+20, and is
        // clipped to the screen. For example, a window from -500 to 30 keeps the strip from 0 to
        // 26, which is enough.
        RECTF title(std::max(r.left + 4, 0.0f), std::max(r.top + 4, 0.0f), std::min(r.right - 4, W),
                    std::min(r.top + 20, H));
        if (!(title.left < title.right && title.top < title.bottom))
            return Fail("the title bar is off the screen: " + Describe(c));
        CheckWindowFollowsMouse(window);
        // CheckWindowFollowsMouse reports through Fail, so a failure must end the walk here.
        if (!failure_.empty()) return;
    }
}

// A window moved or resized by the mouse sits where the press position plus the mouse's travel
// since the press puts it, whatever number of moves the frames carried. Where that place would
// push the title bar off the screen, keeping it reachable takes precedence.
void Harness::CheckWindowFollowsMouse(gui::Window* window) {
    int mode = window->GetDragMode();
    // Only the move mode and the resize modes, kMove through kBottomRight, are checked.
    if (mode < gui::Window::kMove || mode > gui::Window::kBottomRight) return;
    auto found = windowsAtPress_.find(window);
    if (found == windowsAtPress_.end() || movedSincePress_.count(window)) return;
    float W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
    // A screen resized since the press voids the recorded rectangles, so the rule is skipped.
    if (screenAtPress_.x != W || screenAtPress_.y != H) return;
    const RECTF& r0 = found->second;
    // The mouse's travel since the press. A press at (100,100) with the mouse now at (130,90)
    // expects a moved window shifted by +30 and -10.
    VEC2 d = gui::Manager::Get().GetMousePos() - pressPos_;
    RECTF expected = r0;
    bool checkX = true, checkY = true;
    using W_ = gui::Window;
    if (mode == W_::kMove) {
        expected = RECTF(r0.left + d.x, r0.top + d.y, r0.right + d.x, r0.bottom + d.y);
    } else {
        if (mode == W_::kLeft || mode == W_::kTopLeft || mode == W_::kBottomLeft)
            expected.left += d.x;
        if (mode == W_::kRight || mode == W_::kTopRight || mode == W_::kBottomRight)
            expected.right += d.x;
        if (mode == W_::kTop || mode == W_::kTopLeft || mode == W_::kTopRight) expected.top += d.y;
        if (mode == W_::kBottom || mode == W_::kBottomLeft || mode == W_::kBottomRight)
            expected.bottom += d.y;
        // Below the minimum size a step is refused; where it then stops is not the rule's.
        checkX = expected.Width() >= W_::kMinWidth + 1;
        checkY = expected.Height() >= W_::kMinHeight + 1;
    }
    bool titleOnScreen = expected.left >= 0 && expected.right <= W && expected.top >= 0 &&
                         expected.top + W_::kTitleHeight + 4 <= H;
    if (!titleOnScreen) return;
    const RECTF& r = window->GetRect();
    // Positions are compared within 0.01 units to allow for float rounding.
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    bool ok = (!checkX || (near(r.left, expected.left) && near(r.right, expected.right))) &&
              (!checkY || (near(r.top, expected.top) && near(r.bottom, expected.bottom)));
    if (!ok) {
        std::ostringstream out;
        out << "window drag mode " << mode << " does not follow the mouse: at (" << r.left << ","
            << r.top << "," << r.right << "," << r.bottom << "), expected (" << expected.left << ","
            << expected.top << "," << expected.right << "," << expected.bottom
            << "): " << Describe(window);
        Fail(out.str());
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [Run]

RandomGuiResult RunRandomGui(const std::uint8_t* data, std::size_t size, int maxFrames) {
    Harness harness(data, size, maxFrames);
    return harness.Run();
}

// Fills the buffer from a 64-bit Mersenne Twister, keeping the low 8 bits of each output, so the
// same seed always gives the same bytes.
std::vector<std::uint8_t> RandomGuiBytes(std::uint64_t seed, std::size_t size) {
    std::mt19937_64 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(generator());
    return bytes;
}

}  // namespace test
