// The GPU as the engine sees it: a "Direct3D object" that enumerates adapters and display modes
// and creates devices, and the device with its textures, buffers and effects. Results are the
// device result codes of Common/ResultCodes.h. Backends: platform/gl (OpenGL 3.3 core over the
// SDL window) and platform/null (records what it is asked to do, draws nothing).
//
// Ownership: objects are handed out as unique_ptr and must be released before the device that
// made them. Default-pool objects (dynamic buffers) must be released before Reset: a Reset while
// any is alive fails with D3DERR_INVALIDCALL. Managed-pool textures survive a Reset.
//
// [Constants] [Structures] [Resources] [IDevice] [IDirect3D] [Helpers]
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/ResultCodes.h"

namespace platform {
class IWindowSystem;
}

namespace platform::gpu {

using HRESULT = std::int32_t;

// ---------------------------------------------------------------------------------------------
// [Constants] The numeric values of the classic device interface.

// Formats
inline constexpr std::uint32_t D3DFMT_UNKNOWN = 0;
inline constexpr std::uint32_t D3DFMT_R8G8B8 = 20;
inline constexpr std::uint32_t D3DFMT_A8R8G8B8 = 21;
inline constexpr std::uint32_t D3DFMT_X8R8G8B8 = 22;
inline constexpr std::uint32_t D3DFMT_R5G6B5 = 23;
inline constexpr std::uint32_t D3DFMT_X1R5G5B5 = 24;
inline constexpr std::uint32_t D3DFMT_A1R5G5B5 = 25;
inline constexpr std::uint32_t D3DFMT_A4R4G4B4 = 26;
inline constexpr std::uint32_t D3DFMT_A8 = 28;
inline constexpr std::uint32_t D3DFMT_A2R10G10B10 = 35;
inline constexpr std::uint32_t D3DFMT_L8 = 50;
inline constexpr std::uint32_t D3DFMT_D32 = 71;
inline constexpr std::uint32_t D3DFMT_D24S8 = 75;
inline constexpr std::uint32_t D3DFMT_D24X8 = 77;
inline constexpr std::uint32_t D3DFMT_D16 = 80;
inline constexpr std::uint32_t D3DFMT_INDEX16 = 101;
inline constexpr std::uint32_t D3DFMT_INDEX32 = 102;

// Device types and creation flags
inline constexpr std::uint32_t D3DDEVTYPE_HAL = 1;
inline constexpr std::uint32_t D3DDEVTYPE_REF = 2;
inline constexpr std::uint32_t D3DDEVTYPE_SW = 3;
inline constexpr std::uint32_t D3DDEVTYPE_NULLREF = 4;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr std::uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// Presentation
inline constexpr std::uint32_t D3DMULTISAMPLE_NONE = 0;
inline constexpr std::uint32_t D3DMULTISAMPLE_NONMASKABLE = 1;  // 2..16: that many samples
inline constexpr std::uint32_t D3DSWAPEFFECT_DISCARD = 1;
inline constexpr std::uint32_t D3DSWAPEFFECT_FLIP = 2;
inline constexpr std::uint32_t D3DSWAPEFFECT_COPY = 3;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_TWO = 2;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_THREE = 4;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_FOUR = 8;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;
inline constexpr std::uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 1;
inline constexpr std::uint32_t D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 2;

// Resources
inline constexpr std::uint32_t D3DPOOL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPOOL_MANAGED = 1;
inline constexpr std::uint32_t D3DPOOL_SYSTEMMEM = 2;
inline constexpr std::uint32_t D3DUSAGE_WRITEONLY = 0x8;
inline constexpr std::uint32_t D3DUSAGE_DYNAMIC = 0x200;
inline constexpr std::uint32_t D3DLOCK_READONLY = 0x10;
inline constexpr std::uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr std::uint32_t D3DLOCK_DISCARD = 0x2000;

// Vertex formats: XYZ | DIFFUSE | TEX1 (x y z, colour as 32-bit ARGB, u v; 24 bytes) and
// XYZ | TEX1 (x y z u v; 20 bytes).
inline constexpr std::uint32_t D3DFVF_XYZ = 0x002;
inline constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr std::uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr std::uint32_t kFvfColoredTextured = 0x142;
inline constexpr std::uint32_t kFvfTextured = 0x102;

// Drawing
inline constexpr std::uint32_t D3DPT_TRIANGLELIST = 4;
inline constexpr std::uint32_t D3DCLEAR_TARGET = 1;
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 2;
inline constexpr std::uint32_t D3DTS_VIEW = 2;
inline constexpr std::uint32_t D3DTS_PROJECTION = 3;
inline constexpr std::uint32_t D3DTS_WORLD = 256;

// Render and sampler states the engine sets
inline constexpr std::uint32_t D3DRS_ZENABLE = 7;
inline constexpr std::uint32_t D3DRS_SRCBLEND = 19;
inline constexpr std::uint32_t D3DRS_DESTBLEND = 20;
inline constexpr std::uint32_t D3DRS_ALPHABLENDENABLE = 27;
inline constexpr std::uint32_t D3DRS_LIGHTING = 137;
inline constexpr std::uint32_t D3DBLEND_ZERO = 1;
inline constexpr std::uint32_t D3DBLEND_ONE = 2;
inline constexpr std::uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr std::uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr std::uint32_t D3DSAMP_MAGFILTER = 5;
inline constexpr std::uint32_t D3DSAMP_MINFILTER = 6;
inline constexpr std::uint32_t D3DSAMP_MIPFILTER = 7;
inline constexpr std::uint32_t D3DTEXF_NONE = 0;
inline constexpr std::uint32_t D3DTEXF_POINT = 1;
inline constexpr std::uint32_t D3DTEXF_LINEAR = 2;

// Effects
inline constexpr std::uint32_t D3DXFX_DONOTSAVESTATE = 1;
inline constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFF;

// ---------------------------------------------------------------------------------------------
// [Structures]

struct PresentParameters {
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    std::uint32_t backBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t backBufferCount = 1;
    std::uint32_t multiSampleType = D3DMULTISAMPLE_NONE;
    std::uint32_t multiSampleQuality = 0;
    std::uint32_t swapEffect = D3DSWAPEFFECT_DISCARD;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    std::uint32_t autoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t flags = 0;
    std::uint32_t fullScreenRefreshRate = 0;
    std::uint32_t presentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

// Compared as a whole in this field order (width, height, refresh rate, format).
struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    std::uint32_t format = D3DFMT_UNKNOWN;
    auto operator<=>(const DisplayMode&) const = default;
};

struct AdapterIdentifier {
    std::string driver;
    std::string description;  // cp1250: the display's name and the renderer
    std::string deviceName;
};

// Row-major 4 x 4, row vectors (v * M), as the classic interface uses it.
struct Matrix {
    float m[4][4] = {};
};

struct LockedRect {
    std::int32_t pitch = 0;  // bytes per row
    void* bits = nullptr;
};

struct SurfaceDesc {
    std::uint32_t format = D3DFMT_UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pool = D3DPOOL_MANAGED;
    std::uint32_t usage = 0;
};

// What the device did since it was created; the frame statistics do their own counting.
struct DeviceCounters {
    std::uint64_t drawCalls = 0;
    std::uint64_t primitives = 0;
    std::uint64_t presents = 0;
    std::uint64_t resets = 0;
    std::uint64_t clears = 0;
    // Vertex and index bytes handed to the GPU: the ranges unlocked in buffers (after a
    // read-only lock nothing) and the data of draws from memory.
    std::uint64_t uploadedBytes = 0;
};

// ---------------------------------------------------------------------------------------------
// [Resources]

class ITexture {
public:
    virtual ~ITexture() = default;
    // The device side that made this object (null for objects no device made): lets a device
    // recognise its own objects on every call without a type query.
    virtual const void* Maker() const { return nullptr; }
    virtual std::uint32_t GetLevelCount() const = 0;
    virtual HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& out) const = 0;
    // Pixels are 32-bit 0xAARRGGBB values (bytes B, G, R, A in memory) for A8R8G8B8 and
    // X8R8G8B8 textures. Unlocking level 0 of a texture with a mip chain rebuilds the chain.
    virtual HRESULT LockRect(std::uint32_t level, LockedRect& out, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(std::uint32_t level) = 0;
};

class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;
    virtual const void* Maker() const { return nullptr; }
    // size 0 locks from `offset` to the end. D3DLOCK_DISCARD: the old contents are dropped.
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data,
                         std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual std::uint32_t GetLength() const = 0;
};

class IIndexBuffer {
public:
    virtual ~IIndexBuffer() = default;
    virtual const void* Maker() const { return nullptr; }
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data,
                         std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual std::uint32_t GetLength() const = 0;
};

// An effect: one technique with one pass. Parameters are addressed by name; setting one the
// effect lacks fails with D3DERR_INVALIDCALL. While a pass is open, draws use its program and
// the device's projection transform reaches the "Projection" parameter.
// A parameter looked up by name once, for setting it without the name afterwards. It belongs
// to the effect that gave it: another effect refuses it (D3DERR_INVALIDCALL).
enum class ParameterHandle : std::uint64_t { kNone = 0 };

class IEffect {
public:
    virtual ~IEffect() = default;
    virtual bool HasParameter(const std::string& name) const = 0;
    // kNone when the effect has no parameter of that name.
    virtual ParameterHandle GetParameterByName(const std::string& name) const = 0;
    virtual HRESULT SetTexture(const std::string& name, ITexture* texture) = 0;
    virtual HRESULT SetTexture(ParameterHandle parameter, ITexture* texture) = 0;
    virtual HRESULT SetVector(const std::string& name, const float value[4]) = 0;
    // A 32-bit ARGB colour, as a vector (r, g, b, a) in 0..1.
    virtual HRESULT SetColor(const std::string& name, std::uint32_t argb) = 0;
    virtual HRESULT SetFloat(const std::string& name, float value) = 0;
    virtual HRESULT SetMatrix(const std::string& name, const Matrix& value) = 0;
    virtual HRESULT Begin(std::uint32_t& passes, std::uint32_t flags) = 0;
    virtual HRESULT BeginPass(std::uint32_t pass) = 0;
    // Makes parameter changes made inside an open pass take effect.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    // Device loss and reset need nothing from an effect here; kept for the resource protocol.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// ---------------------------------------------------------------------------------------------
// [IDevice]

class IDevice {
public:
    virtual ~IDevice() = default;

    // D3D_OK; after a loss D3DERR_DEVICELOST once, then D3DERR_DEVICENOTRESET until a Reset.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Rebuilds the back buffer from `params` and applies window size, full screen and the swap
    // interval. Fails (D3DERR_INVALIDCALL) while default-pool objects are alive or when the
    // format or multisample type cannot be made; the device is then unusable until a Reset
    // succeeds.
    virtual HRESULT Reset(const PresentParameters& params) = 0;
    // Shows the back buffer; D3DERR_DEVICELOST after a loss.
    virtual HRESULT Present() = 0;
    // The current presentation parameters (after creation or the last successful Reset).
    virtual const PresentParameters& GetPresentParameters() const = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(std::uint32_t flags, std::uint32_t argb, float z,
                          std::uint32_t stencil) = 0;
    virtual HRESULT SetRenderState(std::uint32_t state, std::uint32_t value) = 0;
    virtual HRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type,
                                    std::uint32_t value) = 0;
    virtual HRESULT SetTransform(std::uint32_t which, const Matrix& matrix) = 0;
    // Stage-0 texture for draws made outside an effect pass (those draw vertex colour times
    // this texture, or vertex colour alone without one).
    virtual HRESULT SetTexture(std::uint32_t stage, ITexture* texture) = 0;
    virtual HRESULT SetFVF(std::uint32_t fvf) = 0;
    virtual HRESULT SetStreamSource(std::uint32_t stream, IVertexBuffer* buffer,
                                    std::uint32_t offsetBytes, std::uint32_t stride) = 0;
    virtual HRESULT SetIndices(IIndexBuffer* buffer) = 0;
    // Indexed triangle lists from the bound buffers (16-bit indices).
    virtual HRESULT DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex,
                                         std::uint32_t minIndex, std::uint32_t numVertices,
                                         std::uint32_t startIndex,
                                         std::uint32_t primitiveCount) = 0;
    // Indexed triangle lists from memory, in the format set by SetFVF.
    virtual HRESULT DrawIndexedPrimitiveUP(std::uint32_t type, std::uint32_t minIndex,
                                           std::uint32_t numVertices, std::uint32_t primitiveCount,
                                           const void* indices, std::uint32_t indexFormat,
                                           const void* vertices, std::uint32_t stride) = 0;

    // `levels` 0 makes the full mip chain. Formats A8R8G8B8 and X8R8G8B8.
    virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                  std::unique_ptr<ITexture>& out) = 0;
    virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       std::uint32_t pool, std::unique_ptr<IVertexBuffer>& out) = 0;
    virtual HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                      std::uint32_t format, std::uint32_t pool,
                                      std::unique_ptr<IIndexBuffer>& out) = 0;
    // `source` holds both stages (GLSL 330, selected by #ifdef VERTEX / #ifdef FRAGMENT).
    // On failure `errors` gets the compiler's or linker's log.
    virtual HRESULT CreateEffect(const std::string& source, std::unique_ptr<IEffect>& out,
                                 std::string& errors) = 0;

    // Bytes of texture memory still available.
    virtual std::uint32_t GetAvailableTextureMem() = 0;
    // The last presented (or, before any Present, the current) back buffer as 0xAARRGGBB
    // pixels, top row first. For tests and screenshots.
    virtual HRESULT ReadBackBuffer(std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                                   std::uint32_t& height) = 0;
    // From now on the device behaves as lost (Present, TestCooperativeLevel) until a Reset.
    virtual void SimulateDeviceLoss() = 0;
    virtual const DeviceCounters& GetCounters() const = 0;
};

// ---------------------------------------------------------------------------------------------
// [IDirect3D]

class IDirect3D {
public:
    virtual ~IDirect3D() = default;
    virtual std::uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                         AdapterIdentifier& out) = 0;
    virtual std::uint32_t GetAdapterModeCount(std::uint32_t adapter, std::uint32_t format) = 0;
    virtual HRESULT EnumAdapterModes(std::uint32_t adapter, std::uint32_t format,
                                     std::uint32_t mode, DisplayMode& out) = 0;
    virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode& out) = 0;
    // HAL makes the device; REF fails with D3DERR_NOTAVAILABLE; SW and NULLREF (and unknown
    // types or adapters) with D3DERR_INVALIDCALL. Vertex-processing flags are accepted and
    // change nothing. The device presents into `focusWindow`'s main window.
    virtual HRESULT CreateDevice(std::uint32_t adapter, std::uint32_t deviceType,
                                 IWindowSystem& focusWindow, std::uint32_t behaviorFlags,
                                 const PresentParameters& params,
                                 std::unique_ptr<IDevice>& out) = 0;
};

// ---------------------------------------------------------------------------------------------
// [Helpers] Built on IDevice, the same for every backend.

// The left-handed orthographic off-centre projection.
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar);

// The pixels of a PNG, JPEG, BMP or TGA file as 0xAARRGGBB values, top row first, with
// `colorKey` applied as CreateTextureFromFile applies it. A missing or undecodable file fails
// with D3DXERR_INVALIDDATA.
HRESULT DecodeImageFile(const std::string& fileName, std::uint32_t colorKey,
                        std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                        std::uint32_t& height);
// A managed A8R8G8B8 texture of `width` x `height` 0xAARRGGBB pixels (top row first), with
// `levels` mip levels as CreateTexture takes them.
HRESULT CreateTextureFromPixels(IDevice& device, const std::uint32_t* pixels, std::uint32_t width,
                                std::uint32_t height, std::uint32_t levels,
                                std::unique_ptr<ITexture>& out);
// A managed A8R8G8B8 texture from a PNG, JPEG, BMP or TGA file, at the file's size, with
// `levels` mip levels as CreateTexture takes them (0: the full chain; 1: the picture alone, for
// textures that are never drawn smaller). With a non-zero `colorKey` (0xAARRGGBB; use
// 0xFF000000 for opaque black) every pixel of exactly that colour becomes transparent black.
// A missing or undecodable file fails with D3DXERR_INVALIDDATA.
HRESULT CreateTextureFromFile(IDevice& device, const std::string& fileName, std::uint32_t colorKey,
                              std::uint32_t levels, std::unique_ptr<ITexture>& out);
// The same with the full mip chain.
inline HRESULT CreateTextureFromFile(IDevice& device, const std::string& fileName,
                                     std::uint32_t colorKey, std::unique_ptr<ITexture>& out) {
    return CreateTextureFromFile(device, fileName, colorKey, 0, out);
}

// An effect from a file (see IDevice::CreateEffect). A file that cannot be read fails with
// D3DXERR_INVALIDDATA and `errors` naming the file.
HRESULT CreateEffectFromFile(IDevice& device, const std::string& fileName,
                             std::unique_ptr<IEffect>& out, std::string& errors);

// Writes the back buffer (as ReadBackBuffer gives it) to a PNG file, without alpha.
HRESULT SaveBackBuffer(IDevice& device, const std::string& fileName);

}  // namespace platform::gpu
