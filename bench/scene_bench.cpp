// A whole GUI frame next to Dear ImGui's: eight windows of 470 x 520 pixels on a 1920 x 1080
// screen holding, between them, 36 buttons, 30 check boxes, 20 radio buttons in groups of 4,
// 20 track bars with labels, 15 edit boxes with labels, a text combo box of 20 items and a list
// of 200 items, a tab control of 4 tabs with 10 buttons and 10 check boxes on the open one, and
// a word-wrapped label of about 2 000 characters.
//
// Ours: the real controls in the real gui::Manager with the demo's skin and fonts, run by the
// framework's Go on the null window system and device (call record off, as users run), the
// manager registered for input as a program does it. One frame is what the demo's frame does
// with the GUI (begin, clear, states, the manager's Draw, flush, end, the manager's
// ProcessEvents) and the framework's Present after it, measured from one frame's start to the
// next one's.
// ImGui's: the same content built with Dear ImGui 1.86 (NewFrame .. Render), its draw data
// counted as a renderer would upload it.
//
// Both run in this one process, interleaved: each round times a block of our frames, then a
// block of ImGui's, so that the ratio is taken side by side. CPU time is the thread's. Pin the
// process to one core (`taskset -c 1`) for steady figures.
//
//   scene_bench [--rounds=N] [--frames=N] [--only=ours|imgui] [--picture=FILE.png]
//
// --only runs the one side's frames alone (for a profiler); under callgrind only the measured
// frames are collected when it runs with --collect-atstart=no. --picture draws our scene once
// with the OpenGL device (SDL's offscreen driver) into FILE.png and measures nothing.
#include <imgui.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/BenchSummary.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Gui/RadioButton.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TabControl.h"
#include "client/Gui/TextComboBox.h"
#include "client/Gui/TrackBar.h"
#include "client/Gui/Window.h"
#include "client/ResMngr/ResMngr.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "platform/Platform.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"

namespace {

namespace fs = std::filesystem;
namespace gpu = platform::gpu;
using math::RECTF;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr float kWindowWidth = 470, kWindowHeight = 520;
// Where neither scene has a window: the mouse rests there, so nothing is hovered.
constexpr float kMouseX = 1915, kMouseY = 1075;
constexpr int kWarmUpFrames = 10;

// Window i's top-left corner: four columns, two rows.
float WindowLeft(int i) {
    return 8 + static_cast<float>(i % 4) * (kWindowWidth + 6);
}
float WindowTop(int i) {
    return 8 + static_cast<float>(i / 4) * (kWindowHeight + 10);
}

// The texts both scenes show: ASCII only, since ImGui's default font has no Polish letters.
std::string Numbered(const char* what, int n) {
    return std::string(what) + " " + std::to_string(n);
}

std::string WrappedText() {
    static const char* const words[] = {
        "Veldmoor", "okno", "przycisk", "lista",  "suwak",      "menu",      "tekst",  "czcionka",
        "obraz",    "rama", "zakladka", "kursor", "podpowiedz", "zawijanie", "wiersz", "slowo"};
    std::string text;
    for (unsigned i = 0; text.size() < 2000; i = (i * 5 + 3) % 16) {
        if (!text.empty()) text += (i % 5 == 0) ? ". " : " ";
        text += words[i];
    }
    text.resize(2000);
    return text;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What one frame hands to the GPU.
struct FrameLoad {
    double draws = 0, vertices = 0, indices = 0, bytesUploaded = 0;
    // The vertices and indices the draws use, in bytes: what an upload needs at least.
    double bytesDrawn = 0;
};

// ---------------------------------------------------------------------------------------------
// Ours

const char* const kSettings =
    "BackBufferWidth = 1920\nBackBufferHeight = 1080\nRefreshRate = 0\n"
    "BackBufferFormat = X8R8G8B8\nBackBufferCount = 1\nMultiSampleType = NONE\n"
    "MultiSampleQuality = 0\nSwapEffect = DISCARD\nFullScreen = false\n"
    "EnableAutoDepthStencil = false\nAutoDepthStencilFormat = UNKNOWN\n"
    "DiscardDepthStencil = false\nLockableBackBuffer = false\n"
    "PresentationInverval = IMMEDIATE\nAdapter = DEFAULT\nDeviceType = HAL\n"
    "VertexProcessing = AUTO\n";

void Place(gui::Control* control, float left, float top, float right, float bottom) {
    control->SetRect(RECTF(left, top, right, bottom));
}

// The demo's resources, the GUI's skin and font, the eight windows; the device events reach
// the resource manager and the canvas as they do in the demo.
class OurScene final : public frame::IFrameObject {
public:
    void OnCreate() override {
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromFile("Resources.qen");
        gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
        gui::GuiFont = res::GetManager().MustGetResourceEx<res::Font>("Font02");
        gui::GuiSprite = gfx2d::GetSpriteRepository().MustGetSprite("GUI");
        Build();
    }
    void OnDestroy() override {
        for (gui::Window* window : windows_)
            gui::Manager::Get().DeleteLater(window);
        windows_.clear();
        gui::Manager::Get().DeleteLater(comboList_);
        comboList_ = nullptr;
    }
    void OnDeviceCreate() override {
        // The null device's call record is for tests; users' programs run without one.
        if (auto* null = dynamic_cast<platform::null::NullDevice*>(frame::GetDevice()))
            null->Record().enabled = false;
        res::GetManager().Event(res::EVENT_DEVICE_CREATE);
        gfx2d::GetCanvas();
    }
    void OnDeviceDestroy() override { res::GetManager().Event(res::EVENT_DEVICE_DESTROY); }
    void OnDeviceRestore() override { res::GetManager().Event(res::EVENT_DEVICE_RESTORE); }
    void OnDeviceInvalidate() override {
        gfx2d::GetCanvas().DiscardBatch();
        res::GetManager().Event(res::EVENT_DEVICE_INVALIDATE);
    }

    // The GUI's part of the demo's frame; the framework presents after it.
    void Frame() {
        gpu::IDevice& device = *frame::GetDevice();
        gfx2d::BeginScene2d(device, 0x00000000);
        gui::Manager& gui = gui::Manager::Get();
        gui.Draw();
        gfx2d::GetCanvas().Flush();
        device.EndScene();
        res::GetManager().OnFrame();
        gui.ProcessEvents();
    }

private:
    gui::Window* NewWindow(const char* title) {
        int i = static_cast<int>(windows_.size());
        float left = WindowLeft(i), top = WindowTop(i);
        auto* window =
            new gui::Window(RECTF(left, top, left + kWindowWidth, top + kWindowHeight), title);
        windows_.push_back(window);
        return window;
    }

    void Build() {
        gui::Window* w = NewWindow("Przyciski");
        for (int i = 0; i < 36; ++i) {
            float x = 10 + static_cast<float>(i % 3) * 150, y = 8 + static_cast<float>(i / 3) * 40;
            Place(new gui::Button(w, Numbered("Przycisk", i + 1), true), x, y, x + 140, y + 30);
        }

        w = NewWindow("Pola wyboru");
        for (int i = 0; i < 30; ++i) {
            float x = 10 + static_cast<float>(i % 2) * 220, y = 8 + static_cast<float>(i / 2) * 32;
            auto* box = new gui::CheckBox(w, Numbered("Opcja", i + 1));
            box->Checked = i % 3 == 0 ? gui::CheckBox::kChecked : gui::CheckBox::kUnchecked;
            Place(box, x, y, x + 210, y + 24);
        }

        w = NewWindow("Przelaczniki");
        for (int i = 0; i < 20; ++i) {
            int group = i / 4;
            float y = 8 + static_cast<float>(i) * 21 + static_cast<float>(group) * 10;
            Place(new gui::RadioButton(
                      w, Numbered("Grupa", group + 1) + Numbered(", wybor", i % 4 + 1), group + 1,
                      i % 4 == group % 4),
                  10, y, 300, y + 20);
        }

        w = NewWindow("Suwaki");
        for (int i = 0; i < 20; ++i) {
            float y = 8 + static_cast<float>(i) * 24;
            Place(new gui::Label(w, Numbered("Suwak", i + 1),
                                 res::TEXT_LEFT | res::TEXT_MIDDLE | res::TEXT_SINGLE_LINE),
                  10, y, 130, y + 20);
            auto* track = new gui::TrackBar(w);
            track->SetRange(0, 1, 0.01);
            track->SetValue(static_cast<double>(i) / 19);
            Place(track, 140, y, 450, y + 20);
        }

        w = NewWindow("Pola edycji");
        for (int i = 0; i < 15; ++i) {
            float y = 8 + static_cast<float>(i) * 32;
            Place(new gui::Label(w, Numbered("Pole", i + 1),
                                 res::TEXT_LEFT | res::TEXT_MIDDLE | res::TEXT_SINGLE_LINE),
                  10, y, 130, y + 24);
            auto* edit = new gui::Edit(w, false);
            edit->SetText(Numbered("Tekst pola", i + 1));
            Place(edit, 140, y, 450, y + 24);
        }

        w = NewWindow("Listy");
        comboList_ = new gui::StringList(nullptr);
        for (int i = 0; i < 20; ++i)
            comboList_->GetStrings().Items.push_back(Numbered("Pozycja", i + 1));
        auto* combo = new gui::TextComboBox(w, comboList_);
        Place(combo, 10, 8, 450, 32);
        combo->GetEdit()->SetText(Numbered("Pozycja", 3));
        auto* list = new gui::StringList(w);
        for (int i = 0; i < 200; ++i)
            list->GetStrings().Items.push_back(Numbered("Element listy", i + 1));
        list->GetStrings().SetSelected(4);
        Place(list, 10, 44, 450, 490);
        list->UpdateLayout();

        w = NewWindow("Zakladki");
        auto* tabs = new gui::TabControl(w);
        Place(tabs, 10, 8, 460, 496);
        for (int t = 0; t < 4; ++t) {
            gui::TabControl::Tab* tab = tabs->AddTab(Numbered("Zakladka", t + 1));
            if (t != 0) continue;
            for (int i = 0; i < 10; ++i) {
                float y = 10 + static_cast<float>(i) * 34;
                Place(new gui::Button(tab, Numbered("Akcja", i + 1), true), 10, y, 200, y + 28);
                auto* box = new gui::CheckBox(tab, Numbered("Ustawienie", i + 1));
                box->Checked = i % 2 ? gui::CheckBox::kChecked : gui::CheckBox::kUnchecked;
                Place(box, 220, y + 2, 430, y + 26);
            }
        }
        tabs->SelectTab(0);

        w = NewWindow("Tekst");
        Place(
            new gui::Label(w, WrappedText(), res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_WORD_WRAP),
            10, 8, 460, 496);
    }

    std::vector<gui::Window*> windows_;
    gui::StringList* comboList_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Dear ImGui's

class ImGuiScene {
public:
    ImGuiScene() : text_(WrappedText()) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kScreenWidth, kScreenHeight);
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60;
        io.MousePos = ImVec2(kMouseX, kMouseY);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t{1}));
        for (int i = 0; i < 30; ++i)
            checks_[i] = i % 3 == 0;
        for (int i = 0; i < 10; ++i)
            tabChecks_[i] = i % 2 != 0;
        for (int g = 0; g < 5; ++g)
            radios_[g] = g % 4;
        for (int i = 0; i < 20; ++i)
            sliders_[i] = static_cast<float>(i) / 19;
        for (int i = 0; i < 15; ++i)
            std::snprintf(edits_[i], sizeof edits_[i], "Tekst pola %d", i + 1);
        for (int i = 0; i < 20; ++i)
            comboItems_[i] = Numbered("Pozycja", i + 1);
        for (int i = 0; i < 200; ++i)
            listItems_[i] = Numbered("Element listy", i + 1);
    }
    ~ImGuiScene() { ImGui::DestroyContext(context_); }
    ImGuiScene(const ImGuiScene&) = delete;
    ImGuiScene& operator=(const ImGuiScene&) = delete;

    void Frame() {
        ImGui::NewFrame();
        Build();
        ImGui::Render();
    }

    // The last frame's draw data: a draw call per command, vertices and indices as uploaded.
    FrameLoad Load() const {
        FrameLoad load;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; data && i < data->CmdListsCount; ++i)
            for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
                if (cmd.UserCallback == nullptr && cmd.ElemCount > 0) ++load.draws;
        if (data) {
            load.vertices = data->TotalVtxCount;
            load.indices = data->TotalIdxCount;
            load.bytesUploaded = data->TotalVtxCount * static_cast<double>(sizeof(ImDrawVert)) +
                                 data->TotalIdxCount * static_cast<double>(sizeof(ImDrawIdx));
            load.bytesDrawn = load.bytesUploaded;
        }
        return load;
    }

private:
    static bool Begin(const char* title, int i) {
        ImGui::SetNextWindowPos(ImVec2(WindowLeft(i), WindowTop(i)), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(kWindowWidth, kWindowHeight), ImGuiCond_Always);
        return ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoSavedSettings);
    }

    void Build() {
        char label[64];
        if (Begin("Przyciski", 0)) {
            for (int i = 0; i < 36; ++i) {
                if (i % 3) ImGui::SameLine();
                std::snprintf(label, sizeof label, "Przycisk %d", i + 1);
                ImGui::Button(label, ImVec2(140, 30));
            }
        }
        ImGui::End();
        if (Begin("Pola wyboru", 1)) {
            for (int i = 0; i < 30; ++i) {
                if (i % 2) ImGui::SameLine(230);
                std::snprintf(label, sizeof label, "Opcja %d", i + 1);
                ImGui::Checkbox(label, &checks_[i]);
            }
        }
        ImGui::End();
        if (Begin("Przelaczniki", 2)) {
            for (int i = 0; i < 20; ++i) {
                int group = i / 4;
                std::snprintf(label, sizeof label, "Grupa %d, wybor %d", group + 1, i % 4 + 1);
                if (ImGui::RadioButton(label, radios_[group] == i % 4)) radios_[group] = i % 4;
            }
        }
        ImGui::End();
        if (Begin("Suwaki", 3)) {
            for (int i = 0; i < 20; ++i) {
                ImGui::Text("Suwak %d", i + 1);
                ImGui::SameLine(140);
                ImGui::SetNextItemWidth(310);
                std::snprintf(label, sizeof label, "##suwak%d", i);
                ImGui::SliderFloat(label, &sliders_[i], 0, 1, "");
            }
        }
        ImGui::End();
        if (Begin("Pola edycji", 4)) {
            for (int i = 0; i < 15; ++i) {
                ImGui::Text("Pole %d", i + 1);
                ImGui::SameLine(140);
                ImGui::SetNextItemWidth(310);
                std::snprintf(label, sizeof label, "##pole%d", i);
                ImGui::InputText(label, edits_[i], sizeof edits_[i]);
            }
        }
        ImGui::End();
        if (Begin("Listy", 5)) {
            ImGui::SetNextItemWidth(440);
            if (ImGui::BeginCombo("##combo", comboItems_[combo_].c_str())) {
                for (int i = 0; i < 20; ++i)
                    if (ImGui::Selectable(comboItems_[i].c_str(), combo_ == i)) combo_ = i;
                ImGui::EndCombo();
            }
            if (ImGui::BeginListBox("##list", ImVec2(440, 446))) {
                // Only the visible rows, as our list draws them.
                ImGuiListClipper clipper;
                clipper.Begin(200);
                while (clipper.Step())
                    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
                        if (ImGui::Selectable(listItems_[i].c_str(), selected_ == i)) selected_ = i;
                ImGui::EndListBox();
            }
        }
        ImGui::End();
        if (Begin("Zakladki", 6)) {
            if (ImGui::BeginTabBar("##tabs")) {
                for (int t = 0; t < 4; ++t) {
                    std::snprintf(label, sizeof label, "Zakladka %d", t + 1);
                    if (!ImGui::BeginTabItem(label)) continue;
                    for (int i = 0; i < 10; ++i) {
                        std::snprintf(label, sizeof label, "Akcja %d", i + 1);
                        ImGui::Button(label, ImVec2(190, 28));
                        ImGui::SameLine(220);
                        std::snprintf(label, sizeof label, "Ustawienie %d", i + 1);
                        ImGui::Checkbox(label, &tabChecks_[i]);
                    }
                    ImGui::EndTabItem();
                }
                ImGui::EndTabBar();
            }
        }
        ImGui::End();
        if (Begin("Tekst", 7)) ImGui::TextWrapped("%s", text_.c_str());
        ImGui::End();
    }

    ImGuiContext* context_ = nullptr;
    std::string text_;
    bool checks_[30] = {}, tabChecks_[10] = {};
    int radios_[5] = {};
    float sliders_[20] = {};
    char edits_[15][64] = {};
    std::string comboItems_[20], listItems_[200];
    int combo_ = 2, selected_ = 4;
};

// ---------------------------------------------------------------------------------------------
// The measurement

struct Options {
    int rounds = 12;
    int frames = 150;  // of each side per round
    bool ours = true, imgui = true;
    std::string picture;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto number = [&](const char* prefix, int& out) {
            std::size_t n = std::strlen(prefix);
            if (arg.compare(0, n, prefix) != 0) return false;
            out = std::atoi(arg.c_str() + n);
            return out > 0;
        };
        if (number("--rounds=", options.rounds) || number("--frames=", options.frames)) continue;
        if (arg.compare(0, 10, "--picture=") == 0 && arg.size() > 10) {
            options.picture = arg.substr(10);
        } else if (arg == "--only=ours") {
            options.imgui = false;
        } else if (arg == "--only=imgui") {
            options.ours = false;
        } else {
            std::fprintf(stderr,
                         "usage: scene_bench [--rounds=N] [--frames=N] [--only=ours|imgui] "
                         "[--picture=FILE.png]\n");
            return false;
        }
    }
    return true;
}

// Runs in the frames of Go: warm-up, one frame with the device's record on to count vertices
// and indices, then the rounds.
class Measurement {
public:
    Measurement(const Options& options, OurScene& ours, ImGuiScene& imgui)
        : options_(options), ours_(ours), imgui_(imgui) {}

    void Frame() {
        const double now = ThreadSeconds();
        if (timing_) {
            roundTime_ += now - start_;
            timing_ = false;
        }
        ++frame_;
        if (!options_.picture.empty()) {
            ours_.Frame();
            if (frame_ < kWarmUpFrames) return;
            pictureSaved_ = gpu::SaveBackBuffer(*frame::GetDevice(), options_.picture) == D3D_OK;
            frame::Exit();
            return;
        }
        auto* device = static_cast<platform::null::NullDevice*>(frame::GetDevice());
        if (frame_ == 1) {
            // The mouse goes where no window is, through the window system as a user's would.
            auto* window = static_cast<platform::null::NullWindowSystem*>(frame::GetWindowSystem());
            window->InjectMouseMove(static_cast<int>(kMouseX), static_cast<int>(kMouseY));
        }
        if (frame_ <= kWarmUpFrames) {
            imgui_.Frame();
            ours_.Frame();
            return;
        }
        if (frame_ == kWarmUpFrames + 1) {
            device->Record().Clear();
            device->Record().enabled = true;
            ours_.Frame();
            return;
        }
        if (frame_ == kWarmUpFrames + 2) {
            CountRecordedFrame(device->Record());
            device->Record().enabled = false;
            device->Record().Clear();
            imgui_.Frame();
            imguiLoad_ = imgui_.Load();
            countersFrom_ = device->GetCounters();
            CALLGRIND_TOGGLE_COLLECT;
        }
        if (inRound_ == options_.frames || !options_.ours) EndRound();
        if (oursTimes_.size() == static_cast<std::size_t>(options_.rounds)) {
            CALLGRIND_TOGGLE_COLLECT;
            countersTo_ = device->GetCounters();
            frame::Exit();
            return;
        }
        ++inRound_;
        start_ = ThreadSeconds();
        timing_ = true;
        ours_.Frame();
    }

    void Report() const;
    bool PictureSaved() const { return pictureSaved_; }

private:
    void EndRound() {
        oursTimes_.push_back(options_.ours ? roundTime_ / options_.frames : 0);
        measuredFrames_ += inRound_;
        roundTime_ = 0;
        inRound_ = 0;
        double time = 0;
        if (options_.imgui) {
            const double from = ThreadSeconds();
            for (int i = 0; i < options_.frames; ++i)
                imgui_.Frame();
            time = (ThreadSeconds() - from) / options_.frames;
        }
        imguiTimes_.push_back(time);
    }

    void CountRecordedFrame(const platform::null::NullRecord& record) {
        ourLoad_.draws = static_cast<double>(record.draws.size());
        std::vector<std::uint32_t> used;
        for (const platform::null::NullDraw& draw : record.draws) {
            // The vertices the draw uses: those its indices name (its vertex range may be
            // wider), or the whole range of a draw without indices.
            double vertices = draw.numVertices;
            if (!draw.indices.empty()) {
                used.assign(draw.indices.begin(), draw.indices.end());
                std::sort(used.begin(), used.end());
                vertices =
                    static_cast<double>(std::unique(used.begin(), used.end()) - used.begin());
            }
            ourLoad_.vertices += vertices;
            ourLoad_.indices += static_cast<double>(draw.indices.size());
            // The canvas and the fonts draw with 16-bit indices.
            ourLoad_.bytesDrawn +=
                vertices * draw.stride + 2.0 * static_cast<double>(draw.indices.size());
        }
    }

    const Options& options_;
    OurScene& ours_;
    ImGuiScene& imgui_;
    int frame_ = 0, inRound_ = 0;
    long measuredFrames_ = 0;
    bool timing_ = false, pictureSaved_ = false;
    double start_ = 0, roundTime_ = 0;
    std::vector<double> oursTimes_, imguiTimes_;
    FrameLoad ourLoad_, imguiLoad_;
    gpu::DeviceCounters countersFrom_, countersTo_;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Measurement::Report() const {
    const double frames = static_cast<double>(std::max(1L, measuredFrames_));
    FrameLoad ours = ourLoad_;
    ours.bytesUploaded =
        static_cast<double>(countersTo_.uploadedBytes - countersFrom_.uploadedBytes) / frames;
    const double draws =
        static_cast<double>(countersTo_.drawCalls - countersFrom_.drawCalls) / frames;

    std::vector<double> ratios;
    for (std::size_t i = 0; i < oursTimes_.size(); ++i)
        if (imguiTimes_[i] > 0) ratios.push_back(oursTimes_[i] / imguiTimes_[i]);
    const double oursTime = Median(oursTimes_), imguiTime = Median(imguiTimes_);

    std::printf(
        "Scene of 8 windows on 1920 x 1080, %zu rounds of %d frames each side, "
        "interleaved; per frame:\n",
        oursTimes_.size(), options_.frames);
    std::printf("  %-26s %14s %16s\n", "", "ours", "Dear ImGui 1.86");
    std::printf("  %-26s %11.1f us %13.1f us\n", "CPU (median of rounds)", oursTime * 1e6,
                imguiTime * 1e6);
    std::printf("  %-26s %14.0f %16.0f\n", "draw calls", draws, imguiLoad_.draws);
    std::printf("  %-26s %14.0f %16.0f\n", "vertices", ours.vertices, imguiLoad_.vertices);
    std::printf("  %-26s %14.0f %16.0f\n", "indices", ours.indices, imguiLoad_.indices);
    std::printf("  %-26s %14.0f %16.0f\n", "bytes uploaded", ours.bytesUploaded,
                imguiLoad_.bytesUploaded);
    std::printf("  %-26s %14.0f %16.0f\n", "bytes drawn (vtx + idx)", ours.bytesDrawn,
                imguiLoad_.bytesDrawn);
    if (!ratios.empty()) {
        auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("  CPU ours / ImGui: %.2f (rounds %.2f-%.2f)\n", Median(ratios), *low, *high);
        bench::Summary(
            "scene, 8 windows: CPU per frame ours / Dear ImGui %.2f (rounds %.2f-%.2f), "
            "%.1f us / %.1f us; draw calls %.0f / %.0f; bytes uploaded %.0f / %.0f",
            Median(ratios), *low, *high, oursTime * 1e6, imguiTime * 1e6, draws, imguiLoad_.draws,
            ours.bytesUploaded, imguiLoad_.bytesUploaded);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;

    // Go reads Settings.cfg from the working folder: a private copy of the demo's data with
    // settings of its own, removed at the end.
    std::string pattern = (fs::temp_directory_path() / "scene_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path dir = pattern, previous = fs::current_path();
    for (const auto& entry : fs::directory_iterator(VELDMOOR_DATA_DIR))
        fs::copy(entry.path(), dir / entry.path().filename());
    { std::ofstream(dir / "Settings.cfg") << kSettings; }
    fs::current_path(dir);

    frame::ResetFramework();
    if (options.picture.empty()) {
        frame::SetWindowSystem(std::make_unique<platform::null::NullWindowSystem>());
        frame::SetDirect3DFactory([]() -> std::unique_ptr<gpu::IDirect3D> {
            return std::make_unique<platform::null::NullDirect3D>();
        });
    } else {
        if (!fs::path(options.picture).is_absolute())
            options.picture = (previous / options.picture).string();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        frame::SetWindowSystem(platform::CreateWindowSystem(platform::Backend::kReal));
    }
    int result = 0;
    {
        OurScene ours;
        ImGuiScene imgui;
        Measurement measurement(options, ours, imgui);
        frame::RegisterFrameObject(&ours);
        frame::RegisterInputObject(&gui::Manager::Get());
        result = frame::Go("VELDMOOR", kScreenWidth, kScreenHeight,
                           [&measurement] { measurement.Frame(); });
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        frame::ResetFramework();
        gui::GuiSprite = nullptr;
        gui::GuiFont = nullptr;
        if (result == 0 && options.picture.empty()) measurement.Report();
        if (!options.picture.empty() && !measurement.PictureSaved()) result = 1;
    }
    std::string errors;
    if (std::ifstream log{dir / "Errors.log"})
        errors.assign(std::istreambuf_iterator<char>(log), {});
    fs::current_path(previous);
    fs::remove_all(dir);
    if (result != 0 || !errors.empty()) {
        std::fprintf(stderr, "scene_bench: the program failed\n%s", errors.c_str());
        return 1;
    }
    return 0;
}
