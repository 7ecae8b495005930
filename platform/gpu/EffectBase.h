// The effect side shared by the GPU backends: the parameter table built from the source's
// uniform declarations, the Begin / BeginPass / CommitChanges / EndPass / End protocol and the
// split between values being set and values in force (committed at BeginPass and CommitChanges).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Gpu.h"
#include "platform/gpu/EffectSource.h"

namespace platform::gpu {

struct ResourceTracker;

enum class ParameterType { kFloat, kVec2, kVec3, kVec4, kMat4, kSampler, kOther };

struct EffectParameter {
    std::string name;
    ParameterType type = ParameterType::kOther;
    float value[16] = {};         // as set; a matrix in the row-major order it was given
    ITexture* texture = nullptr;  // samplers: as set
    float committed[16] = {};     // what draws use
    ITexture* committedTexture = nullptr;
    std::uint32_t textureUnit = 0;  // samplers: in declaration order from 0
};

class EffectBase : public IEffect {
public:
    EffectBase(std::shared_ptr<ResourceTracker> tracker,
               const std::vector<DeclaredUniform>& uniforms);
    ~EffectBase() override;
    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    bool HasParameter(const std::string& name) const override;
    ParameterHandle GetParameterByName(const std::string& name) const override;
    HRESULT SetTexture(const std::string& name, ITexture* texture) override;
    HRESULT SetTexture(ParameterHandle parameter, ITexture* texture) override;
    HRESULT SetVector(const std::string& name, const float value[4]) override;
    HRESULT SetColor(const std::string& name, std::uint32_t argb) override;
    HRESULT SetFloat(const std::string& name, float value) override;
    HRESULT SetMatrix(const std::string& name, const Matrix& value) override;
    HRESULT Begin(std::uint32_t& passes, std::uint32_t flags) override;
    HRESULT BeginPass(std::uint32_t pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    const std::vector<EffectParameter>& Parameters() const { return parameters_; }
    const EffectParameter* FindParameter(const std::string& name) const;
    bool InPass() const { return inPass_; }
    // The device puts its projection transform into "Projection" when a pass begins or commits.
    void CommitProjection(const Matrix& projection);
    // A texture in use is being released: no parameter may keep pointing at it.
    void ForgetTexture(const void* texture);

protected:
    // False once the device that made this effect is gone (and its context with it).
    bool HasLiveDevice() const;
    // For backends that keep a record; `parameter` is null for the protocol calls.
    virtual void OnCall(const char* call, const EffectParameter* parameter);

private:
    EffectParameter* Find(const std::string& name);
    EffectParameter* Find(ParameterHandle handle);
    HRESULT SetTextureOf(EffectParameter* parameter, ITexture* texture);
    HRESULT SetValues(const std::string& name, const float* values, int count, const char* call);
    void Commit();

    std::shared_ptr<ResourceTracker> tracker_;
    std::vector<EffectParameter> parameters_;
    // Handles are this number (one per effect made in the process) above the parameter's index
    // from 1 in the low 16 bits.
    std::uint64_t serial_;
    bool begun_ = false;
    bool inPass_ = false;
};

}  // namespace platform::gpu
