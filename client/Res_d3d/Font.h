// The bitmap font resource: a BMFont descriptor's glyph table over one texture. Draws text runs
// as textured quads through dynamic buffers shared by all fonts, 2 000 glyphs per draw call.
//
//   font <name> [LOAD|LOCK] <descriptor.fnt> [<texture file>];
#pragma once

#include <memory>
#include <vector>

#include "Common/Math.h"
#include "client/Res_d3d/D3dResource.h"
#include "client/Res_d3d/FontMetrics.h"
#include "client/Res_d3d/TextureAtlas.h"
#include "platform/Gpu.h"

namespace res {

inline constexpr unsigned MAX_FONT_QUADS = 2000;

class Font : public D3dResource {
public:
    // Reads the descriptor at once, so a broken one fails while the document is read.
    // An empty `textureFile` takes the page named in the descriptor.
    Font(const std::string& name, const std::string& descriptorFile,
         const std::string& textureFile);
    ~Font() override;

    // The page's texture: in the atlas, the atlas page the glyphs' coordinates point into.
    platform::gpu::ITexture* GetTexture() const { return page_.GetTexture(); }
    // The page picture's rectangle in GetTexture() (0, 0, 1, 1 for a texture of its own).
    UvRect GetPageRect() const { return page_.GetUvRect(); }
    const std::string& GetTextureFile() const { return textureFile_; }
    // Glyph and line coordinates are in GetTexture()'s space.
    const FontMetrics& GetMetrics() const { return metrics_; }

    // The descriptor and its page.
    void GetFiles(std::vector<std::string>& out) const override;
    // Reads the descriptor again and, when the texture exists, makes it again from the page;
    // the font changes only when both worked.
    void Reload() override;
    bool Replace(IResource& fresh) override;

    float GetTextWidth(unsigned begin, unsigned end, const std::string& text, float size) const;
    TextExtent MeasureText(const std::string& text, unsigned length, float size, unsigned flags,
                           float width) const;
    bool HitTest(const std::string& text, unsigned length, float size, float lineX, float x,
                 unsigned& index, float& fraction) const;

    // Lay out and draw characters [begin, end) anchored at (x, y). Called inside the text pass
    // the canvas has opened (font effect with its colour and this font's texture).
    void DrawText(float x, float y, const std::string& text, unsigned begin, unsigned end,
                  float size, unsigned flags, float width);
    void DrawTextClipped(float x, float y, const std::string& text, unsigned begin, unsigned end,
                         float size, unsigned flags, float width, const math::RECTF& clip);

    // The lines characters [begin, end) of `text` break into at `size` with the flags' wrapping
    // rules and `width`: what DrawText lays out before it draws. Callers that draw the same text
    // every frame keep the lines and draw them with DrawLines.
    void LayOut(const std::string& text, unsigned begin, unsigned end, float size, unsigned flags,
                float width, std::vector<TextLine>& lines) const;
    // Draws `lines` that LayOut made of `text` with the same size and flags, as DrawText (clip
    // null) or DrawTextClipped would.
    void DrawLines(float x, float y, const std::string& text, const std::vector<TextLine>& lines,
                   float size, unsigned flags, const math::RECTF* clip);

protected:
    void OnDeviceCreate() override;
    void OnDeviceDestroy() override;
    void OnDeviceRestore() override;
    void OnDeviceInvalidate() override;

private:
    struct Vertex {
        float x, y, z, u, v;
    };

    void DrawLine(const TextLine& line, float lineX, float top, const std::string& text, float size,
                  unsigned flags, const math::RECTF* clip);
    static void ReadDescriptor(const std::string& descriptorFile, FontMetrics& metrics,
                               std::string& textureFile);
    static void DecodePage(const std::string& file, std::vector<std::uint32_t>& pixels,
                           std::uint32_t& width, std::uint32_t& height);
    void PlacePage(const std::string& file, std::vector<std::uint32_t> pixels, std::uint32_t width,
                   std::uint32_t height);
    // metrics_ from descriptorMetrics_ and where the page is now.
    void MapMetrics();
    void AcquireBuffers();
    void ReleaseBuffers();
    void FlushBatch();
    void AddQuad(float left, float top, float right, float bottom, float uMin, float vMin,
                 float uMax, float vMax, const math::RECTF* clip);
    void ResetCounts();

    std::string descriptorFile_;
    std::string documentTextureFile_;  // the page as the resource document named it, or empty
    std::string textureFile_;
    FontMetrics descriptorMetrics_;  // coordinates in the page picture
    FontMetrics metrics_;            // the same in the page's texture
    AtlasPicture page_;
    // The quads of the run being drawn; they go to the shared vertex buffer at the flush.
    std::vector<Vertex> pending_;
    bool holdsBuffers_ = false;
    std::vector<TextLine> lines_;  // DrawText's layout, kept for its allocation
};

IResource* CreateFont(const std::string& name, qen::Reader& reader);

}  // namespace res
