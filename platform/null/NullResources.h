// Textures, buffers and effects of the null device: the shared CPU copies with nothing to
// upload; effects record their calls into the device's record.
#pragma once

#include <memory>

#include "platform/gpu/EffectBase.h"
#include "platform/gpu/Resources.h"
#include "platform/null/NullRecord.h"

namespace platform::null {

class NullTexture : public gpu::TextureBase {
public:
    using TextureBase::TextureBase;

protected:
    void Upload(std::uint32_t, std::uint32_t) override {}
};

template <class Kind>
class NullBuffer : public gpu::BufferBase<Kind> {
public:
    using gpu::BufferBase<Kind>::BufferBase;

protected:
    void Upload(std::uint32_t, std::uint32_t, std::uint32_t) override {}
};

class NullEffect : public gpu::EffectBase {
public:
    NullEffect(std::shared_ptr<gpu::ResourceTracker> tracker,
               const std::vector<gpu::DeclaredUniform>& uniforms,
               std::shared_ptr<NullRecord> record)
        : EffectBase(std::move(tracker), uniforms), record_(std::move(record)) {}

protected:
    void OnCall(const char* call, const gpu::EffectParameter* parameter) override;

private:
    std::shared_ptr<NullRecord> record_;
};

}  // namespace platform::null
