// Go: start-up, the message loop that never sleeps, one frame, shutdown, and the getters of
// the frame clock and statistics.
//
// [Start-up and loop] [One frame] [Shutdown] [Getters] [Platform choice]
#include "Common/Format.h"
#include "Common/Timer.h"
#include "client/Framework/FrameworkState.h"

namespace frame {

using detail::BringUp;
using detail::Event;
using detail::GetState;
using detail::State;
using detail::TearDown;

namespace {

// ---------------------------------------------------------------------------------------------
// [One frame]

void RunFrame() {
    // Runs one frame of the message loop: apply a pending settings change, recover a lost device
    // if possible, advance the clock, draw, then present.
    State& s = GetState();
    // Without a device the whole frame is skipped, including the clock and the counters.
    if (!s.device) return;
    if (s.settingsChangeState == SETTINGS_PENDING) ApplySettingsChange();

    // TestCooperativeLevel decides the outcome. DEVICENOTRESET resets the device and presents
    // again, D3D_OK presents again without a reset, DEVICELOST stays lost and skips Present, and
    // any other result raises.
    if (s.deviceLost) {
        platform::gpu::HRESULT level = s.device->TestCooperativeLevel();
        if (level == D3DERR_DEVICENOTRESET) {
            ResetDevice();
            s.deviceLost = false;
        } else if (level == D3D_OK) {
            // The device is usable again without a reset: present again.
            s.deviceLost = false;
        } else if (level != D3DERR_DEVICELOST) {
            RAISE(err::DirectX, level,
                  "Błąd podczas testowania poziomu kooperatywności urządzenia");
        }
    }

    s.frameTime = s.clock ? s.clock() : Timer::GetTime();
    ++s.fpsFrameCount;
    // Frame rate over a window of more than one second. If the window starts at 0 and 61 frames
    // are counted by time 1.02, fps is 61 / 1.02, about 59.8, and a new window starts at 1.02.
    if (s.frameTime > s.fpsWindowStart + 1.0f) {
        s.fps = static_cast<float>(s.fpsFrameCount) / (s.frameTime - s.fpsWindowStart);
        s.fpsFrameCount = 0;
        s.fpsWindowStart = s.frameTime;
    }
    ++s.frameNumber;
    s.drawCount = 0;
    s.primitiveCount = 0;

    if (s.frameProcedure) s.frameProcedure();

    // The counts are copied so the getters report the finished frame, while CountDraw keeps adding
    // to the fresh counters.
    s.lastDrawCount = s.drawCount;
    s.lastPrimitiveCount = s.primitiveCount;
    // The frame procedure may itself have lost or released the device, so both are checked before
    // presenting.
    if (s.deviceLost || !s.device) return;

    platform::gpu::HRESULT result = s.device->Present();
    // A lost device during Present is treated as a minimize: objects get OnMinimize and then
    // OnDeviceInvalidate. The minimized flag lets RestoreStep broadcast kRestore later.
    if (result == D3DERR_DEVICELOST) {
        s.deviceLost = true;
        s.minimized = true;
        TearDown(Event::kMinimize);
        TearDown(Event::kDeviceInvalidate);
    } else if (Failed(result)) {
        RAISE(err::DirectX, result, "Nie można wyświetlić ekranu");
    }
}

// A frame error does not end the loop directly. It asks the window to close, reports the error,
// and lets the loop run until WM_QUIT arrives.
void GuardedFrame() {
    try {
        RunFrame();
    } catch (...) {
        err::Error error = detail::ConvertCurrentException();
        try {
            Exit();
        } catch (...) {
            // Without a window the program is closing already.
        }
        error.Push("Bład poczas przetwarzania klatki", ERR_POS);
        ReportError(error);
    }
}

// ---------------------------------------------------------------------------------------------
// [Start-up and loop]

void StartUp() {
    // Settings come first because the screen scale and the window size both depend on them. The
    // scale is computed again after the device exists so that OnDeviceRestore sees current values.
    State& s = GetState();
    LoadDisplaySettings();
    detail::ComputeScreenScale();
    CreateDirect3D();
    // A window system given earlier through SetWindowSystem is kept; the real one is created only
    // when none was set.
    if (!s.windowSystem) s.windowSystem = platform::CreateWindowSystem(platform::Backend::kReal);
    s.windowSystem->SetWindowProcedure(detail::WindowProcedure);
    const DisplaySettings& settings = GetSettings();
    if (!s.windowSystem->CreateMainWindow(
            s.className, s.title, static_cast<int>(settings.BackBufferWidth),
            static_cast<int>(settings.BackBufferHeight), GetWindowStyle(settings))) {
        RAISE(err::Win32API, "Nie można utworzyć okna");
    }
    // If the system setting cannot be read, the wheel keeps 3 lines per notch.
    int lines = 3;
    if (s.windowSystem->GetWheelScrollLines(lines)) s.wheelLines = lines;
    BringUp(Event::kCreate);
    CreateDevice();
    BringUp(Event::kDeviceCreate);
    detail::ComputeScreenScale();
    BringUp(Event::kDeviceRestore);
}

int MessageLoop() {
    State& s = GetState();
    for (;;) {
        platform::Message message;
        // PeekMessage does not wait, so each pass either handles one message or runs one frame,
        // and the loop never sleeps.
        if (s.windowSystem->PeekMessage(message)) {
            if (message.message == platform::WM_QUIT) return static_cast<int>(message.wParam);
            detail::WindowProcedure(message);
        } else {
            GuardedFrame();
        }
    }
}

}  // namespace

namespace detail {

// Each tear-down is sent before the object it concerns is released: device events before the
// device, kDestroy before Direct3D, and the window last. Thanks to the flags, after a partial
// start-up only objects that received a bring-up get its tear-down.
void ShutdownSteps() {
    State& s = GetState();
    TearDown(Event::kDeviceInvalidate);
    TearDown(Event::kDeviceDestroy);
    s.device.reset();
    TearDown(Event::kDestroy);
    s.direct3D.reset();
    if (s.windowSystem) s.windowSystem->DestroyMainWindow();
}

}  // namespace detail

int Go(const std::string& className, float virtualWidth, float virtualHeight,
       FrameProcedure frameProcedure) {
    State& s = GetState();
    // Set before start-up so that registering a frame object from inside any event raises.
    s.insideGo = true;
    s.className = className;
    s.virtualWidth = virtualWidth;
    s.virtualHeight = virtualHeight;
    s.frameProcedure = std::move(frameProcedure);

    int result;
    try {
        StartUp();
        result = MessageLoop();
    } catch (...) {
        err::Error error = detail::ConvertCurrentException();
        detail::ShutdownSteps();
        ReportError(error);
        result = -1;
    }
    s.insideGo = false;
    return result;
}

// ---------------------------------------------------------------------------------------------
// [Shutdown]

void Exit() {
    // Raises without a window; otherwise it only posts WM_CLOSE, and the close takes effect later
    // through the message loop.
    State& s = GetState();
    if (!s.windowSystem || !s.windowSystem->HasMainWindow())
        RAISE(err::Error, "Nie można wyłączyć aplikacji - okno nie istnieje.");
    s.windowSystem->PostMessage({platform::WM_CLOSE, 0, 0});
}

// The title is stored even before the window exists so that StartUp uses it; an existing window is
// updated at once.
void SetTitle(const std::string& title) {
    State& s = GetState();
    s.title = title;
    if (s.windowSystem && s.windowSystem->HasMainWindow()) s.windowSystem->SetTitle(title);
}

// ---------------------------------------------------------------------------------------------
// [Getters]

float GetTime() {
    return GetState().frameTime;
}
float GetFPS() {
    return GetState().fps;
}
int GetFrameNumber() {
    return GetState().frameNumber;
}
int GetDrawCount() {
    return GetState().lastDrawCount;
}
int GetPrimitiveCount() {
    return GetState().lastPrimitiveCount;
}

// Adds to the counters of the frame in progress, which RunFrame sets to zero before the frame
// procedure.
void CountDraw(int primitiveCount) {
    State& s = GetState();
    ++s.drawCount;
    s.primitiveCount += primitiveCount;
}

// Width follows the aspect ratio, not virtualWidth: with virtualHeight 600 and aspectRatio 1.6 it
// is 960.
float GetScreenWidth() {
    return GetState().virtualHeight * GetState().aspectRatio;
}
float GetScreenHeight() {
    return GetState().virtualHeight;
}
float GetPixelsPerUnit() {
    return GetState().pixelsPerUnit;
}
const platform::gpu::Matrix& GetProjection() {
    return GetState().projection;
}

// Converts the cursor position from pixels with unitsPerPixel; without a window the result is (0,
// 0).
math::VEC2 GetMousePos() {
    State& s = GetState();
    int x = 0, y = 0;
    if (s.windowSystem && s.windowSystem->HasMainWindow()) s.windowSystem->GetCursorPos(x, y);
    return {static_cast<float>(x) * s.unitsPerPixel, static_cast<float>(y) * s.unitsPerPixel};
}

bool IsKeyDown(std::uint32_t virtualKey) {
    State& s = GetState();
    return s.activeCount > 0 && s.windowSystem && s.windowSystem->IsKeyDown(virtualKey);
}

bool IsActive() {
    return GetState().activeCount > 0;
}
bool IsDeviceLost() {
    return GetState().deviceLost;
}
platform::gpu::IDevice* GetDevice() {
    return GetState().device.get();
}
platform::gpu::IDirect3D* GetDirect3D() {
    return GetState().direct3D.get();
}
platform::IWindowSystem* GetWindowSystem() {
    return GetState().windowSystem.get();
}

// ---------------------------------------------------------------------------------------------
// [Platform choice]

void SetWindowSystem(std::unique_ptr<platform::IWindowSystem> windowSystem) {
    GetState().windowSystem = std::move(windowSystem);
}

void SetDirect3DFactory(std::function<std::unique_ptr<platform::gpu::IDirect3D>()> factory) {
    GetState().direct3DFactory = std::move(factory);
}

void SetClock(std::function<float()> clock) {
    GetState().clock = std::move(clock);
}

// The explicit releases run the device first, then Direct3D, then the window system, before the
// state is reassigned, so the device is gone before the objects it was made from.
void ResetFramework() {
    State& s = GetState();
    s.device.reset();
    s.direct3D.reset();
    s.windowSystem.reset();
    s = State();
}

}  // namespace frame
