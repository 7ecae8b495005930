// The device lifecycle: creation with the vertex-processing fallback, reset, and display
// settings changes applied between frames with rollback to the old settings.
#include "client/Framework/DisplaySettings.h"
#include "client/Framework/FrameworkState.h"

namespace frame {

using detail::BringUp;
using detail::Event;
using detail::GetState;
using detail::State;
using detail::TearDown;
namespace gpu = platform::gpu;

// Uses the installed factory when one is set, as the benchmark's null device shows, and otherwise
// the real backend; getting nothing back raises an error instead of leaving direct3D empty.
void CreateDirect3D() {
    State& s = GetState();
    s.direct3D = s.direct3DFactory ? s.direct3DFactory()
                                   : platform::CreateDirect3D(platform::Backend::kReal);
    if (!s.direct3D)
        RAISE(err::Error, "Nie można zainicjalizować Direct3D 9 (wymaga co najmniej DirectX 9.0c)");
}

void CreateDevice() {
    State& s = GetState();
    const DisplaySettings& settings = s.settings;
    gpu::PresentParameters params = MakePresentParameters(settings);
    gpu::HRESULT result = E_FAIL;
    // A nonzero VertexProcessing gets exactly one attempt with those flags; zero means automatic
    // and tries hardware, then mixed, then software, stopping at the first that does not fail.
    if (settings.VertexProcessing != 0) {
        result = s.direct3D->CreateDevice(settings.Adapter, settings.DeviceType, *s.windowSystem,
                                          settings.VertexProcessing, params, s.device);
    } else {
        // Automatic: the best vertex processing the hardware accepts.
        for (std::uint32_t flags :
             {gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING, gpu::D3DCREATE_MIXED_VERTEXPROCESSING,
              gpu::D3DCREATE_SOFTWARE_VERTEXPROCESSING}) {
            result = s.direct3D->CreateDevice(settings.Adapter, settings.DeviceType,
                                              *s.windowSystem, flags, params, s.device);
            if (!Failed(result)) break;
        }
    }
    // A failed result and an empty device both count as failure; the device is reset before
    // raising, so no partly created device stays in the state.
    if (Failed(result) || !s.device) {
        s.device.reset();
        RAISE(err::DirectX, result, "Nie można utworzyć urządzenia");
    }
}

void ResetDevice() {
    State& s = GetState();
    detail::PauseStep();
    // Invalidate goes out before Reset so that holders of device resources release them first;
    // after a successful Reset the scale is recomputed and restore is sent before stepping
    // resumes.
    TearDown(Event::kDeviceInvalidate);
    gpu::HRESULT result = s.device->Reset(MakePresentParameters(s.settings));
    if (Failed(result)) {
        RAISE(err::DirectX, result,
              "Nie można zresetować urządzenia. Czyżby niezwolnione zasoby D3D po utracie "
              "urządzenia?");
    }
    detail::ComputeScreenScale();
    BringUp(Event::kDeviceRestore);
    detail::ResumeStep();
}

void RequestSettingsChange(const DisplaySettings& settings) {
    State& s = GetState();
    // Equal settings do nothing. With a live device that is not lost, the change is only stored as
    // pending for ApplySettingsChange between frames; otherwise it takes effect at once for the
    // next creation or reset.
    if (CompareSettings(s.settings, settings) == 0) return;
    if (s.device && !s.deviceLost) {
        s.pendingSettings = settings;
        s.settingsChangeState = SETTINGS_PENDING;
        return;
    }
    s.settings = settings;
    detail::ComputeScreenScale();
}

namespace {

void ApplyWindowStyle() {
    State& s = GetState();
    s.windowSystem->SetStyle(GetWindowStyle(s.settings));
}

void ResizeWindow() {
    State& s = GetState();
    s.windowSystem->SetClientSize(static_cast<int>(s.settings.BackBufferWidth),
                                  static_cast<int>(s.settings.BackBufferHeight));
}

}  // namespace

void ApplySettingsChange() {
    State& s = GetState();
    detail::PauseStep();
    DisplaySettings old = s.settings;
    TearDown(Event::kDeviceInvalidate);
    int kind = CompareSettings(s.settings, s.pendingSettings);
    // Kind 2 from CompareSettings means the device must be recreated; any other kind reuses the
    // device through Reset.
    if (kind == 2) {
        // Destroy goes out before the device is dropped so that resources let go of it first.
        TearDown(Event::kDeviceDestroy);
        s.device.reset();
        try {
            s.settings = s.pendingSettings;
            ApplyWindowStyle();
            CreateDevice();
            s.settingsChangeState = SETTINGS_SUCCEEDED;
        } catch (...) {
            // The old settings and window style come back, and a device is created with them; the
            // outcome is still reported as SETTINGS_FAILED.
            s.settings = old;
            ApplyWindowStyle();
            CreateDevice();  // a failure here is a frame error
            s.settingsChangeState = SETTINGS_FAILED;
        }
        // The window takes the size of whichever settings ended up in force, new or old.
        ResizeWindow();
        BringUp(Event::kDeviceCreate);
    } else {
        try {
            s.settings = s.pendingSettings;
            ApplyWindowStyle();
            gpu::HRESULT result = s.device->Reset(MakePresentParameters(s.settings));
            if (Failed(result)) RAISE(err::DirectX, result, "Nie można zresetować urządzenia");
            s.settingsChangeState = SETTINGS_SUCCEEDED;
        } catch (...) {
            s.settings = old;
            ApplyWindowStyle();
            // The rollback resets with the old settings; the error leaves this function only if
            // that reset also fails.
            gpu::HRESULT result = s.device->Reset(MakePresentParameters(s.settings));
            if (Failed(result)) {
                RAISE(err::DirectX, result,
                      "Nie można zmienić ustawień wyświetlania ani przywrócić poprzednich - nie "
                      "można zresetować urządzenia.");
            }
            s.settingsChangeState = SETTINGS_FAILED;
        }
        ResizeWindow();
    }
    // Both paths end by sending restore; the recreate path has already sent create.
    detail::ComputeScreenScale();
    BringUp(Event::kDeviceRestore);
    detail::ResumeStep();
}

// Reads SETTINGS_PENDING after a deferred request until ApplySettingsChange records SUCCEEDED or
// FAILED, which stays until SetSettingsChangeState changes it.
SettingsChangeState GetSettingsChangeState() {
    return GetState().settingsChangeState;
}

void SetSettingsChangeState(SettingsChangeState state) {
    GetState().settingsChangeState = state;
}

}  // namespace frame
