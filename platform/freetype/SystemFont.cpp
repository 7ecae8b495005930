// System fonts: fontconfig finds the file for a face, weight and slant; FreeType opens it.
#include "platform/SystemFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "Common/Cp1250.h"

namespace platform::gpu {

namespace {

FT_Library Library() {
    // Initialised once on first use. A failed init is kept as null, so later calls return null
    // without retrying.
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) created = nullptr;
        return created;
    }();
    return library;
}

class FreeTypeFont : public ISystemFont {
public:
    // Takes ownership of the face, which the destructor releases; each face must have exactly one
    // FreeTypeFont owning it.
    FreeTypeFont(FT_Face face, std::string file, int pixelHeight)
        : face_(face), file_(std::move(file)), pixelHeight_(pixelHeight) {}
    ~FreeTypeFont() override { FT_Done_Face(face_); }

    // Nothing here depends on the device, so lost and reset do nothing.
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }
    std::string GetFamilyName() const override {
        // FreeType may leave the name null, which reads as empty.
        return face_->family_name ? face_->family_name : "";
    }
    std::string GetStyleName() const override { return face_->style_name ? face_->style_name : ""; }
    std::string GetFileName() const override { return file_; }
    bool IsBold() const override { return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
    bool IsItalic() const override { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }
    int GetPixelHeight() const override { return pixelHeight_; }

private:
    FT_Face face_;
    std::string file_;
    int pixelHeight_;
};

// The file fontconfig offers for the pattern, or empty.
std::string MatchFile(const std::string& family, std::uint32_t weight, bool italic) {
    // Returns empty when fontconfig cannot initialise.
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Weights of 600 and up ask for bold and anything below asks for regular. For example, 700 is
    // bold, while 400 and 500 are regular.
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration and default substitutions fill the pattern before matching. FcFontMatch then
    // returns the closest font even when its family differs.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

HRESULT CreateSystemFont(IDevice& /*device*/, int height, std::uint32_t /*width*/,
                         std::uint32_t weight, std::uint32_t /*mipLevels*/, bool italic,
                         std::uint32_t /*charSet*/, const std::string& faceName,
                         std::unique_ptr<ISystemFont>& out) {
    out.reset();
    // Checked first, because a zero height gives no size to request.
    if (height == 0) return D3DERR_INVALIDCALL;
    FT_Library library = Library();
    if (!library) return E_FAIL;
    // fontconfig takes UTF-8 names, so the cp1250 face name is converted first.
    std::string file = MatchFile(base::Cp1250ToUtf8(faceName), weight, italic);
    if (file.empty()) return D3DXERR_INVALIDDATA;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return D3DXERR_INVALIDDATA;
    int pixels = std::abs(height);
    // A negative height is the character height; a positive one the whole cell.
    FT_Size_RequestRec request{};
    request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType sizes are 26.6 fixed point; for example, 16 pixels become 1024.
    request.height = static_cast<FT_Long>(pixels) << 6;
    // The face is released here because no FreeTypeFont owns it yet.
    if (FT_Request_Size(face, &request) != 0) {
        FT_Done_Face(face);
        return D3DXERR_INVALIDDATA;
    }
    out = std::make_unique<FreeTypeFont>(face, file, pixels);
    return D3D_OK;
}

}  // namespace platform::gpu
