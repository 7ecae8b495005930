#pragma once

namespace test {

// The settings a program on the null platform starts with unless a test gives its own: a
// windowed 800 x 600 back buffer with the defaults of every other key.
inline constexpr const char* kNullPlatformSettings =
    "BackBufferWidth = 800\n"
    "BackBufferHeight = 600\n"
    "RefreshRate = 0\n"
    "BackBufferFormat = X8R8G8B8\n"
    "BackBufferCount = 1\n"
    "MultiSampleType = NONE\n"
    "MultiSampleQuality = 0\n"
    "SwapEffect = DISCARD\n"
    "FullScreen = false\n"
    "EnableAutoDepthStencil = false\n"
    "AutoDepthStencilFormat = UNKNOWN\n"
    "DiscardDepthStencil = false\n"
    "LockableBackBuffer = false\n"
    "PresentationInverval = DEFAULT\n"
    "Adapter = DEFAULT\n"
    "DeviceType = HAL\n"
    "VertexProcessing = AUTO\n";

}  // namespace test
