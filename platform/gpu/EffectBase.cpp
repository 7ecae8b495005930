// Effect parameters and the pass protocol, the same for every backend.
#include "platform/gpu/EffectBase.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/gpu/DeviceBase.h"
#include "platform/gpu/Resources.h"

namespace platform::gpu {

namespace {

// Maps the type word of a uniform declaration to a parameter type. Any other word, such as "int"
// or "samplerCube", becomes kOther, which both SetValues and SetTextureOf then refuse.
ParameterType TypeOf(const std::string& glslType) {
    if (glslType == "float") return ParameterType::kFloat;
    if (glslType == "vec2") return ParameterType::kVec2;
    if (glslType == "vec3") return ParameterType::kVec3;
    if (glslType == "vec4") return ParameterType::kVec4;
    if (glslType == "mat4") return ParameterType::kMat4;
    if (glslType == "sampler2D") return ParameterType::kSampler;
    return ParameterType::kOther;
}

// The number of floats a value of this type fills. Samplers and kOther give 0, which makes
// SetValues refuse them.
int ComponentsOf(ParameterType type) {
    switch (type) {
        case ParameterType::kFloat:
            return 1;
        case ParameterType::kVec2:
            return 2;
        case ParameterType::kVec3:
            return 3;
        case ParameterType::kVec4:
            return 4;
        case ParameterType::kMat4:
            return 16;
        default:
            return 0;
    }
}

}  // namespace

EffectBase::EffectBase(std::shared_ptr<ResourceTracker> tracker,
                       const std::vector<DeclaredUniform>& uniforms)
    : tracker_(std::move(tracker)) {
    // One counter shared by every effect in the process. It is atomic, so effects made on
    // different threads still get distinct serials, and a handle taken from one effect cannot
    // select a parameter of another.
    static std::atomic<std::uint64_t> effectsMade{0};
    serial_ = ++effectsMade;
    std::uint32_t unit = 0;
    for (const DeclaredUniform& uniform : uniforms) {
        EffectParameter parameter;
        parameter.name = uniform.name;
        parameter.type = TypeOf(uniform.type);
        // Units count samplers only, in declaration order. For example, with uniforms float a,
        // sampler2D t0, mat4 m, sampler2D t1, t0 gets unit 0 and t1 gets unit 1.
        if (parameter.type == ParameterType::kSampler) parameter.textureUnit = unit++;
        parameters_.push_back(std::move(parameter));
    }
    // Registers the effect with the shared tracker for leak counting; the destructor undoes both
    // steps.
    tracker_->effects.push_back(this);
    ++tracker_->liveObjects;
}

EffectBase::~EffectBase() {
    --tracker_->liveObjects;
    std::erase(tracker_->effects, this);
    // The tracker's device pointer is null once the device is gone, so the device is only told to
    // drop this effect while it still exists.
    if (tracker_->device) tracker_->device->ForgetObject(this);
}

EffectParameter* EffectBase::Find(const std::string& name) {
    for (EffectParameter& parameter : parameters_)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

const EffectParameter* EffectBase::FindParameter(const std::string& name) const {
    // The non-const Find changes nothing, so casting away const here only reuses it; the result
    // goes back out as const.
    return const_cast<EffectBase*>(this)->Find(name);
}

bool EffectBase::HasParameter(const std::string& name) const {
    return FindParameter(name) != nullptr;
}

// Decodes a handle. For example, serial 3 and the second parameter give 3 << 16 | 2 = 0x30002: the
// high part must equal serial_, and the low 16 bits (2) select parameters_[1]. Index 0 is never
// issued, so it is rejected.
EffectParameter* EffectBase::Find(ParameterHandle handle) {
    auto value = static_cast<std::uint64_t>(handle);
    std::uint64_t index = value & 0xFFFF;
    if (value >> 16 != serial_ || index == 0 || index > parameters_.size()) return nullptr;
    return &parameters_[index - 1];
}

ParameterHandle EffectBase::GetParameterByName(const std::string& name) const {
    // Stops before index 0xFFFF so that i + 1 still fits in the low 16 bits. A name found only
    // past that limit gets kNone.
    for (std::size_t i = 0; i < parameters_.size() && i < 0xFFFF; ++i)
        if (parameters_[i].name == name) return ParameterHandle{serial_ << 16 | (i + 1)};
    return ParameterHandle::kNone;
}

HRESULT EffectBase::SetTexture(const std::string& name, ITexture* texture) {
    return SetTextureOf(Find(name), texture);
}

HRESULT EffectBase::SetTexture(ParameterHandle handle, ITexture* texture) {
    return SetTextureOf(Find(handle), texture);
}

HRESULT EffectBase::SetTextureOf(EffectParameter* parameter, ITexture* texture) {
    if (parameter == nullptr || parameter->type != ParameterType::kSampler)
        return D3DERR_INVALIDCALL;
    // A null texture clears the parameter. A texture whose maker is another device's tracker is
    // refused.
    if (texture != nullptr && texture->Maker() != tracker_.get()) return D3DERR_INVALIDCALL;
    parameter->texture = texture;
    OnCall("SetTexture", parameter);
    return D3D_OK;
}

HRESULT EffectBase::SetValues(const std::string& name, const float* values, int count,
                              const char* call) {
    EffectParameter* parameter = Find(name);
    if (parameter == nullptr) return D3DERR_INVALIDCALL;
    int components = ComponentsOf(parameter->type);
    // A vector fills a vector or a float from its first components; a matrix only a matrix.
    bool fits = components > 0 && (count == 16 ? components == 16 : components <= 4);
    if (!fits) return D3DERR_INVALIDCALL;
    // Zeroing first means components that are not given never keep stale numbers; a vec4 into a
    // vec3 leaves value[3] onward at 0.
    std::fill(std::begin(parameter->value), std::end(parameter->value), 0.0f);
    std::copy(values, values + std::min(count, components), parameter->value);
    OnCall(call, parameter);
    return D3D_OK;
}

HRESULT EffectBase::SetVector(const std::string& name, const float value[4]) {
    if (value == nullptr) return D3DERR_INVALIDCALL;
    return SetValues(name, value, 4, "SetVector");
}

HRESULT EffectBase::SetColor(const std::string& name, std::uint32_t argb) {
    // ARGB is reordered to r, g, b, a, each divided by 255. For example, 0x80FF0000 gives {1, 0,
    // 0, 128/255 ≈ 0.502}.
    const float value[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(argb & 0xFF) / 255.0f,
                            static_cast<float>(argb >> 24) / 255.0f};
    return SetValues(name, value, 4, "SetColor");
}

HRESULT EffectBase::SetFloat(const std::string& name, float value) {
    EffectParameter* parameter = Find(name);
    // Stricter than SetValues alone, which would also let one float fill the first component of a
    // vector.
    if (parameter == nullptr || parameter->type != ParameterType::kFloat) return D3DERR_INVALIDCALL;
    return SetValues(name, &value, 1, "SetFloat");
}

HRESULT EffectBase::SetMatrix(const std::string& name, const Matrix& value) {
    return SetValues(name, &value.m[0][0], 16, "SetMatrix");
}

HRESULT EffectBase::Begin(std::uint32_t& passes, std::uint32_t /*flags*/) {
    if (begun_ || tracker_->device == nullptr) return D3DERR_INVALIDCALL;
    begun_ = true;
    passes = 1;
    OnCall("Begin", nullptr);
    return D3D_OK;
}

HRESULT EffectBase::BeginPass(std::uint32_t pass) {
    // Only pass 0 exists, matching the single pass Begin reports. Commit runs before the device is
    // told, so OnPassBegin sees the newly committed values.
    if (!begun_ || inPass_ || pass != 0 || tracker_->device == nullptr) return D3DERR_INVALIDCALL;
    inPass_ = true;
    Commit();
    OnCall("BeginPass", nullptr);
    tracker_->device->OnPassBegin(*this);
    return D3D_OK;
}

HRESULT EffectBase::CommitChanges() {
    if (!inPass_ || tracker_->device == nullptr) return D3DERR_INVALIDCALL;
    Commit();
    OnCall("CommitChanges", nullptr);
    tracker_->device->OnPassCommit(*this);
    return D3D_OK;
}

HRESULT EffectBase::EndPass() {
    if (!inPass_) return D3DERR_INVALIDCALL;
    inPass_ = false;
    OnCall("EndPass", nullptr);
    // EndPass works without a live device so that End can always close an open pass; only the
    // notice to the device is skipped.
    if (tracker_->device) tracker_->device->OnPassEnd(*this);
    return D3D_OK;
}

// Ends an open pass too, so that an error thrown between BeginPass and EndPass cannot leave the
// device drawing with this effect.
HRESULT EffectBase::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    if (inPass_) EndPass();
    begun_ = false;
    OnCall("End", nullptr);
    return D3D_OK;
}

HRESULT EffectBase::OnLostDevice() {
    return D3D_OK;
}
HRESULT EffectBase::OnResetDevice() {
    return D3D_OK;
}

// Every parameter's as-set value and texture become the ones draws use. Values set after this stay
// pending until the next BeginPass or CommitChanges.
void EffectBase::Commit() {
    for (EffectParameter& parameter : parameters_) {
        std::copy(std::begin(parameter.value), std::end(parameter.value), parameter.committed);
        parameter.committedTexture = parameter.texture;
    }
}

void EffectBase::CommitProjection(const Matrix& projection) {
    // This writes only `committed`, so a later Commit replaces it with the value as set. BeginPass
    // and CommitChanges commit before notifying the device, which leaves the device's projection
    // in force. Nothing happens unless a mat4 named "Projection" is declared.
    EffectParameter* parameter = Find("Projection");
    if (parameter == nullptr || parameter->type != ParameterType::kMat4) return;
    std::memcpy(parameter->committed, &projection.m[0][0], sizeof(parameter->committed));
}

void EffectBase::ForgetTexture(const void* texture) {
    for (EffectParameter& parameter : parameters_) {
        // Both the pending and the committed pointer are cleared, since either one could otherwise
        // be read after the texture is released.
        if (parameter.texture == texture) parameter.texture = nullptr;
        if (parameter.committedTexture == texture) parameter.committedTexture = nullptr;
    }
}

bool EffectBase::HasLiveDevice() const {
    return tracker_->device != nullptr;
}

void EffectBase::OnCall(const char* /*call*/, const EffectParameter* /*parameter*/) {}

}  // namespace platform::gpu
