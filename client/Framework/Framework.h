// The application framework: one window, the message loop and frame loop, frame objects that
// receive lifecycle events, input objects that receive keyboard and mouse input in virtual
// screen units, the frame clock and statistics, and the crash report. There is no framework
// object: these are free functions over one process-wide state, all used from one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/Error.h"
#include "Common/Math.h"
#include "platform/Gpu.h"
#include "platform/Platform.h"

namespace frame {

// Lifecycle events. Bring-up events (create, device create/restore, restore, activate, resume,
// timer) go in registration order and stop at the first object that raises; tear-down events
// go in reverse order and swallow errors. Frame objects are not deleted through this type.
class IFrameObject {
public:
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnDeviceCreate() {}
    virtual void OnDeviceDestroy() {}
    // The device was created or reset and the screen scale is current: make default-pool objects.
    virtual void OnDeviceRestore() {}
    // The device was lost or is about to be reset or released: release default-pool objects.
    virtual void OnDeviceInvalidate() {}
    virtual void OnRestore() {}
    virtual void OnMinimize() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnTimer(std::uint32_t /*timerId*/) {}

protected:
    ~IFrameObject() = default;
};

// Input in virtual screen units. Returning true means handled: later objects do not see it.
class IInputObject {
public:
    virtual bool OnKeyDown(std::uint32_t /*virtualKey*/) { return false; }
    virtual bool OnKeyUp(std::uint32_t /*virtualKey*/) { return false; }
    // One code page 1250 byte.
    virtual bool OnChar(std::uint32_t /*character*/) { return false; }
    virtual bool OnMouseMove(const math::VEC2& /*position*/) { return false; }
    // button: 0 left, 1 middle, 2 right; action: 0 pressed, 1 released, 2 double click.
    virtual bool OnMouseButton(const math::VEC2& /*position*/, int /*button*/, int /*action*/) {
        return false;
    }
    // delta in lines, positive away from the user.
    virtual bool OnMouseWheel(const math::VEC2& /*position*/, float /*delta*/) { return false; }
    // Game controller input, all controllers as one. button: platform::PAD_BUTTON_*.
    virtual bool OnPadButton(std::uint32_t /*button*/, bool /*down*/) { return false; }
    // axis: platform::PAD_AXIS_*; value -1..1 (right and down positive), triggers 0..1.
    virtual bool OnPadAxis(std::uint32_t /*axis*/, float /*value*/) { return false; }

protected:
    ~IInputObject() = default;
};

using FrameProcedure = std::function<void()>;

// Registration happens before Go. Objects must outlive Go; the lists are never shortened.
void RegisterFrameObject(IFrameObject* object);  // raises inside Go
void RegisterInputObject(IInputObject* object);
void SetTitle(const std::string& title);

// Runs the program: reads Settings.cfg, creates the window and the device, delivers the
// bring-up events, runs the message loop with one frame whenever the queue is empty. Returns 0
// after a normal close (also after a frame or message error), -1 after a start-up error.
// `frameProcedure` draws one frame; the framework presents after it.
int Go(const std::string& className, float virtualWidth, float virtualHeight,
       FrameProcedure frameProcedure);

// Asks the window to close (the shutdown follows through the message loop). Raises without a
// window.
void Exit();

float GetTime();  // the frame time: the clock read once at the start of the frame
float GetFPS();
int GetFrameNumber();
int GetDrawCount();       // of the last completed frame
int GetPrimitiveCount();  // of the last completed frame
// Called by the drawing layers for every draw call they issue.
void CountDraw(int primitiveCount);

float GetScreenWidth();   // 600 x aspect ratio
float GetScreenHeight();  // 600
float GetPixelsPerUnit();
const platform::gpu::Matrix& GetProjection();
math::VEC2 GetMousePos();
bool IsKeyDown(std::uint32_t virtualKey);
bool IsActive();
bool IsDeviceLost();
platform::gpu::IDevice* GetDevice();
platform::gpu::IDirect3D* GetDirect3D();
platform::IWindowSystem* GetWindowSystem();

// Appends a crash report for `error` to Errors.log (nothing when the file cannot be opened).
void ReportError(const err::Error& error);

// --- Choosing the platform (before Go) ---
// The window system used by the next Go; by default the real one is created by Go itself.
void SetWindowSystem(std::unique_ptr<platform::IWindowSystem> windowSystem);
// Makes the Direct3D object when Go needs one; by default the real backend's.
void SetDirect3DFactory(std::function<std::unique_ptr<platform::gpu::IDirect3D>()> factory);
// The clock read at the start of every frame; Timer::GetTime by default.
void SetClock(std::function<float()> clock);
// Forgets registrations, state and platform choices, as at process start. Only outside Go;
// lets tests run several programs in one process.
void ResetFramework();

}  // namespace frame
