// System font resources.
#include "client/Res_d3d/D3dFont.h"

#include <cmath>

#include "Common/Format.h"
#include "client/Framework/Framework.h"

namespace res {

D3dFont::D3dFont(const std::string& name, const std::string& faceName, int size, bool bold,
                 bool italic)
    : D3dResource(name), faceName_(faceName), size_(size), bold_(bold), italic_(italic) {}

D3dFont::~D3dFont() = default;

void D3dFont::OnDeviceCreate() {
    // Negative: the character height, in pixels at the current screen scale. A size whose
    // height does not fit an int is refused like any font the system cannot make.
    float pixels = static_cast<float>(size_) * frame::GetPixelsPerUnit();
    float rounded = std::floor(pixels + 0.5f);
    constexpr float kIntLimit = 2147483648.0f;  // 2^31
    platform::gpu::HRESULT result = D3DERR_INVALIDCALL;
    if (rounded > -kIntLimit && rounded < kIntLimit) {
        int height = -static_cast<int>(rounded);
        constexpr std::uint32_t kCentralEuropean = 238;
        result = platform::gpu::CreateSystemFont(*frame::GetDevice(), height, 0, bold_ ? 700 : 400,
                                                 1, italic_, kCentralEuropean, faceName_, font_);
    }
    if (Failed(result)) {
        RAISE(
            err::DirectX, result,
            (Format("Nie można utworzyć czcionki. Nazwa=#, Rozmiar=#") % faceName_ % size_).str());
    }
}

void D3dFont::OnDeviceDestroy() {
    font_.reset();
}

void D3dFont::OnDeviceRestore() {
    font_->OnResetDevice();
}

void D3dFont::OnDeviceInvalidate() {
    font_->OnLostDevice();
}

}  // namespace res
