// Inside the framework only: the process-wide state and the steps shared by its files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/Framework/DisplaySettings.h"
#include "client/Framework/Framework.h"

namespace frame::detail {

struct FrameObjectEntry {
    IFrameObject* object = nullptr;
    bool created = false;
    bool deviceCreated = false;
    bool deviceRestored = false;
};

struct State {
    std::vector<FrameObjectEntry> frameObjects;
    std::vector<IInputObject*> inputObjects;

    bool insideGo = false;
    std::string className;
    std::string title = "Bez tytułu";
    float virtualWidth = 800;
    float virtualHeight = 600;
    FrameProcedure frameProcedure;

    std::unique_ptr<platform::IWindowSystem> windowSystem;
    std::function<std::unique_ptr<platform::gpu::IDirect3D>()> direct3DFactory;
    std::function<float()> clock;
    std::unique_ptr<platform::gpu::IDirect3D> direct3D;
    std::unique_ptr<platform::gpu::IDevice> device;

    bool deviceLost = false;
    bool minimized = false;
    bool maximized = false;
    int pauseCount = 0;
    bool active = false;
    int activeCount = 0;
    int wheelLines = 3;

    float frameTime = 0;
    float fps = 0;
    float fpsWindowStart = 0;
    int fpsFrameCount = 0;
    int frameNumber = 0;
    int drawCount = 0;
    int primitiveCount = 0;
    int lastDrawCount = 0;
    int lastPrimitiveCount = 0;

    float aspectRatio = 1;
    float unitsPerPixel = 1;
    float pixelsPerUnit = 1;
    platform::gpu::Matrix projection;

    DisplaySettings settings;
    DisplaySettings pendingSettings;
    SettingsChangeState settingsChangeState = SETTINGS_NONE;
};

State& GetState();

// Broadcasts (registration order for bring-up, reverse and error-swallowing for tear-down).
enum class Event {
    kCreate,
    kDestroy,
    kDeviceCreate,
    kDeviceDestroy,
    kDeviceRestore,
    kDeviceInvalidate,
    kRestore,
    kMinimize,
    kActivate,
    kDeactivate,
    kResume,
    kPause,
    kTimer,
};
void BringUp(Event event, std::uint32_t timerId = 0);
void TearDown(Event event);

// Window steps.
void MinimizeStep();
void RestoreStep();
void PauseStep();
void ResumeStep();
void ActivationStep();
void DeactivationStep();
void ClientSizeCheck();

void ComputeScreenScale();
std::int64_t WindowProcedure(const platform::Message& message);
// Turns any exception into an err::Error as the error guards do.
err::Error ConvertCurrentException();
// The close: tear-down broadcasts, release of device and Direct3D object, window destroyed.
void ShutdownSteps();

}  // namespace frame::detail
