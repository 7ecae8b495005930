// The demo's entry point: registers the application with the framework and runs it.
#include "client/Framework/Framework.h"
#include "platform/Gpu.h"

namespace {

// Until the desktop exists: a window that shows its clear colour.
class Shell : public frame::IFrameObject {};

void DrawFrame() {
    platform::gpu::IDevice* device = frame::GetDevice();
    device->Clear(platform::gpu::D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    device->BeginScene();
    device->EndScene();
}

}  // namespace

int main() {
    static Shell shell;
    frame::RegisterFrameObject(&shell);
    frame::SetTitle("Veldmoor - GUI ZaraRizo");
    return frame::Go("VELDMOOR", 800, 600, DrawFrame);
}
