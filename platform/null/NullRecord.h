// What the null device was asked to do, kept for tests: every call by name in order, and the
// details of clears, states, draws (with their vertices and indices), effect calls, presents
// and resets. Tests read it through NullDevice::Record().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Gpu.h"
#include "platform/gpu/EffectBase.h"

namespace platform::null {

struct NullVertex {
    float x = 0, y = 0, z = 0;
    std::uint32_t color = 0xFFFFFFFF;  // white when the format has no colour
    float u = 0, v = 0;
};

struct NullDraw {
    std::uint32_t fvf = 0;
    bool fromMemory = false;
    std::int32_t baseVertex = 0;
    std::uint32_t minIndex = 0;
    std::uint32_t numVertices = 0;
    std::uint32_t startIndex = 0;
    std::uint32_t primitiveCount = 0;
    std::uint32_t stride = 0;
    // The vertices as the draw saw them: vertex n starts at n * stride (for buffer draws
    // counted from the stream offset), and `indices` name them with the base vertex applied.
    std::vector<std::uint8_t> vertexBytes;
    std::vector<std::uint32_t> indices;
    const gpu::IEffect* effect = nullptr;          // the effect whose pass was open, if any
    const gpu::ITexture* texture = nullptr;        // stage 0
    std::vector<gpu::EffectParameter> parameters;  // the effect's values in force

    NullVertex Vertex(std::uint32_t n) const;
    // The value in force of an effect parameter; null when the effect has none of that name.
    const gpu::EffectParameter* Parameter(const std::string& name) const;
};

struct NullClear {
    std::uint32_t flags = 0;
    std::uint32_t color = 0;
    float z = 0;
    std::uint32_t stencil = 0;
};

struct NullState {
    std::uint32_t sampler = 0;  // sampler states only
    std::uint32_t state = 0;
    std::uint32_t value = 0;
};

struct NullEffectCall {
    const gpu::IEffect* effect = nullptr;
    std::string call;  // "Begin", "BeginPass", "CommitChanges", "EndPass", "End", "SetColor", ...
    std::string parameter;  // the parameter set, for the Set calls
    float value[16] = {};
    const gpu::ITexture* texture = nullptr;
};

struct NullReset {
    gpu::PresentParameters params;
    gpu::HRESULT result = D3D_OK;
};

struct NullRecord {
    // False: nothing is recorded (benchmarks that measure the code drawing through the device).
    bool enabled = true;
    std::vector<std::string> calls;  // device calls by name ("Clear", "Present", ...) in order
    std::vector<NullClear> clears;
    std::vector<NullState> renderStates;
    std::vector<NullState> samplerStates;
    std::vector<std::pair<std::uint32_t, gpu::Matrix>> transforms;
    std::vector<NullDraw> draws;
    std::vector<NullEffectCall> effectCalls;
    std::vector<NullReset> resets;
    std::vector<gpu::HRESULT> presents;

    // Forgets everything recorded so far; `enabled` stays as it is.
    void Clear() {
        bool keep = enabled;
        *this = NullRecord{};
        enabled = keep;
    }
};

}  // namespace platform::null
