// The bitmap font resource: a BMFont descriptor's glyph table over one texture. It lays text out
// into glyph quads for a caller to draw in batches of its own (the canvas), or draws text runs
// itself through dynamic buffers shared by all fonts, 2 000 glyphs per draw call.
//
// The page is made with white colour and the page's own alpha: glyphs drawn with any effect
// that multiplies the texture by a colour come out in that colour, covered by the glyph's alpha.
//
//   font <name> [LOAD|LOCK] <descriptor.fnt> [<texture file>];
#pragma once

#include <memory>
#include <vector>

#include "Common/Math.h"
#include "client/Res_d3d/D3dResource.h"
#include "client/Res_d3d/FontMetrics.h"
#include "client/Res_d3d/GlyphQuads.h"
#include "client/Res_d3d/TextureAtlas.h"
#include "platform/Gpu.h"

namespace res {

inline constexpr unsigned MAX_FONT_QUADS = 2000;

// A glyph's or a line decoration's quad: its screen rectangle and the texture rectangle over it,
// both already cut by the clip when there is one.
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
    // Changes whenever GetMetrics() does, and no two fonts share one: what was laid out with
    // one version may be drawn again while the version stays.
    std::uint64_t GetMetricsVersion() const { return metricsVersion_; }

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

    // Lay out and draw characters [begin, end) anchored at (x, y), in a pass the caller has
    // opened (an effect such as FontEffect with its colour and this font's texture). The
    // canvas does not draw this way: it takes the quads from EmitLines into its own batches.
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
    // Appends to `out` the quads DrawLines would draw, in the same order, to be drawn with this
    // font's texture (GetTexture, after Load). Quads the clip hides are left out.
    void EmitLines(float x, float y, const std::string& text, const std::vector<TextLine>& lines,
                   float size, unsigned flags, const math::RECTF* clip,
                   std::vector<GlyphQuad>& out) const;

protected:
    bool PreparesCreation() const override { return true; }
    void PrepareCreation() noexcept override;
    void DropPrepared() noexcept override { prepared_ = {}; }
    void OnDeviceCreate() override;
    void OnDeviceDestroy() override;
    void OnDeviceRestore() override;
    void OnDeviceInvalidate() override;

private:
    struct Vertex {
        float x, y, z, u, v;
    };

    static void ReadDescriptor(const std::string& descriptorFile, FontMetrics& metrics,
                               std::string& textureFile);
    // Places the decoded page, or raises with its file's name when it did not decode or fit.
    void PlacePage(const std::string& file, DecodedPicture page);
    // metrics_ from descriptorMetrics_ and where the page is now.
    void MapMetrics();
    void AcquireBuffers();
    void ReleaseBuffers();
    void FlushBatch();
    void ResetCounts();

    std::string descriptorFile_;
    std::string documentTextureFile_;  // the page as the resource document named it, or empty
    std::string textureFile_;
    FontMetrics descriptorMetrics_;  // coordinates in the page picture
    FontMetrics metrics_;            // the same in the page's texture
    std::uint64_t metricsVersion_ = 0;
    AtlasPicture page_;
    DecodedPicture prepared_;  // the page, decoded and whitened ahead
    // The quads of the run being drawn; they go to the shared vertex buffer at the flush.
    std::vector<GlyphQuad> pending_;
    std::vector<Vertex> vertices_;
    bool holdsBuffers_ = false;
    std::vector<TextLine> lines_;  // DrawText's layout, kept for its allocation
};

IResource* CreateFont(const std::string& name, qen::Reader& reader);

}  // namespace res
