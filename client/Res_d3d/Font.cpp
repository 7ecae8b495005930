// Bitmap font resources: descriptor loading, the shared buffers, and drawing text runs.
#include "client/Res_d3d/Font.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "Common/Config/QenReader.h"
#include "Common/Stream/Stream.h"
#include "client/Framework/Framework.h"

namespace res {

namespace gpu = platform::gpu;

namespace {

// 20 bytes is sizeof(Vertex), five floats, and a quad has 4 vertices; an index is 2 bytes and a
// quad has 6. The highest index, 4 * 1999 + 3 = 7999, fits in 16 bits.
constexpr std::uint32_t kVertexBufferBytes = MAX_FONT_QUADS * 4 * 20;  // 160 000
constexpr std::uint32_t kIndexBufferBytes = MAX_FONT_QUADS * 6 * 2;    // 24 000

// One pair of buffers for all fonts; they live while some font holds a reference, and go when
// the last holder is invalidated, so that a device reset finds none. The index buffer holds the
// quad pattern for MAX_FONT_QUADS quads, written once; the vertex buffer takes the runs one
// after another from `cursor` (a lock that overwrites nothing a draw may still read), and starts
// over at 0 with a discarding lock when the rest is too short.
struct SharedBuffers {
    std::unique_ptr<gpu::IVertexBuffer> vertices;
    std::unique_ptr<gpu::IIndexBuffer> indices;
    // In bytes: where the next run's vertices go. It is set back to 0 whenever the buffers are
    // made.
    std::uint32_t cursor = 0;
    // The number of fonts with holdsBuffers_ set. The buffers are made when it goes from 0 to 1
    // and released when it drops back to 0.
    int users = 0;
};

SharedBuffers& Shared() {
    // A function-local static: it is made on first use and is shared by every font.
    static SharedBuffers buffers;
    return buffers;
}

// Quad q is vertices 4q (left top), 4q + 1 (right top), 4q + 2 (left bottom), 4q + 3 (right
// bottom), drawn as the triangles (0, 1, 3) and (0, 3, 2).
gpu::HRESULT WriteQuadIndices(gpu::IIndexBuffer& buffer) {
    void* data = nullptr;
    gpu::HRESULT result = buffer.Lock(0, 0, &data, 0);
    if (Failed(result)) return result;
    auto* i = static_cast<std::uint16_t*>(data);
    // Each pass writes one quad's six indices and moves i on by 6. For q = 1, they are 4, 5, 7, 4,
    // 7, 6.
    for (unsigned q = 0; q < MAX_FONT_QUADS; ++q, i += 6) {
        auto n = static_cast<std::uint16_t>(4 * q);
        i[0] = n;
        i[1] = static_cast<std::uint16_t>(n + 1);
        i[2] = static_cast<std::uint16_t>(n + 3);
        i[3] = n;
        i[4] = static_cast<std::uint16_t>(n + 3);
        i[5] = static_cast<std::uint16_t>(n + 2);
    }
    return buffer.Unlock();
}

std::uint64_t NextMetricsVersion() {
    static std::uint64_t last = 0;
    // The counter is shared by every font and is pre-incremented, so no two fonts get the same
    // version and the first one handed out is 1.
    return ++last;
}

// Every pixel of the page becomes white with its own alpha, so that an effect multiplying the
// texture by the vertex colour lays down that colour over the glyph's coverage, whatever colour
// the tool that made the page gave the glyphs.
void WhitenPage(std::vector<std::uint32_t>& argb) {
    // Only the RGB bytes are forced to FF, and alpha stays: 0x80123456 becomes 0x80FFFFFF.
    for (std::uint32_t& pixel : argb)
        pixel |= 0x00FFFFFFu;
}

// The page file decoded and whitened, on any thread.
DecodedPicture DecodePage(const std::string& file) noexcept {
    DecodedPicture page;
    page.Decode(file, 0);
    // Only a decoded page is whitened. A failure travels in Result to PlacePage, which raises.
    if (!Failed(page.Result())) WhitenPage(page.pixels);
    return page;
}

}  // namespace

Font::Font(const std::string& name, const std::string& descriptorFile,
           const std::string& textureFile)
    : D3dResource(name),
      descriptorFile_(descriptorFile),
      documentTextureFile_(textureFile),
      textureFile_(textureFile) {
    // ReadDescriptor fills textureFile_ from the descriptor's page line only when the document
    // named no texture. documentTextureFile_ keeps the document's own value, so Reload can fall
    // back to the descriptor again.
    ReadDescriptor(descriptorFile_, descriptorMetrics_, textureFile_);
    // Until the page is placed, metrics_ holds the picture-space coordinates unchanged.
    metrics_ = descriptorMetrics_;
    metricsVersion_ = NextMetricsVersion();
}

void Font::ReadDescriptor(const std::string& descriptorFile, FontMetrics& metrics,
                          std::string& textureFile) {
    try {
        std::string text;
        LoadStringFromFile(descriptorFile, text);
        ParseFontDescriptor(text, descriptorFile, metrics, textureFile);
    } catch (err::Error& e) {
        // Only err::Error gets the descriptor's name added before it is rethrown; other exceptions
        // pass through untouched.
        e.Push("Nie można wczytać definicji czcionki z pliku: " + descriptorFile, ERR_POS);
        throw;
    }
}

void Font::GetFiles(std::vector<std::string>& out) const {
    out.push_back(descriptorFile_);
    out.push_back(textureFile_);
}

void Font::Reload() {
    // The descriptor is parsed into a separate FontMetrics, because a parse that raises partway
    // leaves it half written. descriptorMetrics_ stays as it was until every step has worked.
    auto metrics = std::make_unique<FontMetrics>();
    // Starting from the document's name means that an empty one is filled from the new
    // descriptor's page line.
    std::string textureFile = documentTextureFile_;
    ReadDescriptor(descriptorFile_, *metrics, textureFile);
    if (IsCreated() && frame::GetDevice()) {
        // PlacePage raises before descriptorMetrics_ and textureFile_ are assigned, so a page that
        // fails to decode or place leaves them as they were.
        PlacePage(textureFile, DecodePage(textureFile));
    }
    descriptorMetrics_ = *metrics;
    textureFile_ = textureFile;
    // The new picture-space metrics are mapped through wherever page_ is now, and metricsVersion_
    // moves on.
    MapMetrics();
}

bool Font::Replace(IResource& fresh) {
    auto* other = dynamic_cast<Font*>(&fresh);
    if (!other) return false;
    // Same files: nothing to reload, so the replacement counts as done.
    if (other->descriptorFile_ == descriptorFile_ &&
        other->documentTextureFile_ == documentTextureFile_)
        return true;
    // Reload reads the names from the members, so they are set first and put back if it raises.
    std::string descriptorFile = descriptorFile_, documentTextureFile = documentTextureFile_;
    descriptorFile_ = other->descriptorFile_;
    documentTextureFile_ = other->documentTextureFile_;
    try {
        Reload();
    } catch (...) {
        descriptorFile_ = descriptorFile;
        documentTextureFile_ = documentTextureFile;
        throw;
    }
    return true;
}

Font::~Font() {
    // Drops this font's reference to the shared buffers, so the last font to go frees them.
    ReleaseBuffers();
}

float Font::GetTextWidth(unsigned begin, unsigned end, const std::string& text, float size) const {
    return res::GetTextWidth(metrics_, begin, end, text, size);
}

TextExtent Font::MeasureText(const std::string& text, unsigned length, float size, unsigned flags,
                             float width) const {
    return res::MeasureText(metrics_, text, length, size, flags, width);
}

bool Font::HitTest(const std::string& text, unsigned length, float size, float lineX, float x,
                   unsigned& index, float& fraction) const {
    return res::HitTest(metrics_, text, length, size, lineX, x, index, fraction);
}

// --- Device events ---

void Font::PlacePage(const std::string& file, DecodedPicture page) {
    gpu::HRESULT result = page.Result();
    if (!Failed(result))
        result = page_.Place(std::move(page.pixels), page.width, page.height, false,
                             [this] { MapMetrics(); });
    if (Failed(result))
        RAISE(err::DirectX, result, "Nie można wczytać tekstury czcionki z pliku: " + file);
}

// The descriptor's coordinates are fractions of the page picture; in the atlas they become
// fractions of the atlas page, within the picture's rectangle there.
void Font::MapMetrics() {
    // Example: with r = (0.5, 0, 1, 0.25), a glyph with uMin 0.2 gets 0.5 + 0.2 * 0.5 = 0.6, and
    // one with vMin 0.4 gets 0 + 0.4 * 0.25 = 0.1. With r = (0, 0, 1, 1), the coordinates are
    // unchanged.
    const UvRect r = page_.CurrentUvRect();
    const float du = r.u1 - r.u0, dv = r.v1 - r.v0;
    // Each call starts again from the picture-space copy, so mapping twice never compounds.
    metrics_ = descriptorMetrics_;
    for (Glyph& g : metrics_.glyphs) {
        g.uMin = r.u0 + g.uMin * du;
        g.uMax = r.u0 + g.uMax * du;
        g.vMin = r.v0 + g.vMin * dv;
        g.vMax = r.v0 + g.vMax * dv;
    }
    // lineCoords are u0, v0, u1, v1 of the line-decoration rectangle, and they are mapped the same
    // way as the glyphs.
    float* lc = metrics_.lineCoords;
    lc[0] = r.u0 + lc[0] * du;
    lc[1] = r.v0 + lc[1] * dv;
    lc[2] = r.u0 + lc[2] * du;
    lc[3] = r.v0 + lc[3] * dv;
    // The coordinates may have moved, so layouts or quads kept under the old version must be made
    // again.
    metricsVersion_ = NextMetricsVersion();
}

void Font::PrepareCreation() noexcept {
    // DecodePage keeps any error in Result instead of throwing, which is what lets this be
    // noexcept.
    prepared_ = DecodePage(textureFile_);
}

void Font::OnDeviceCreate() {
    DecodedPicture page = std::exchange(prepared_, {});
    // If nothing was prepared, or the prepared page was dropped, the decode happens here.
    if (!page.ready) page = DecodePage(textureFile_);
    PlacePage(textureFile_, std::move(page));
    // This runs after Place whether or not the callback ran, so metrics_ matches the page that is
    // now placed.
    MapMetrics();
}

void Font::OnDeviceDestroy() {
    // ReleaseBuffers drops only this font's reference; the buffers go when no font holds one.
    ReleaseBuffers();
    page_.Release();
}

void Font::OnDeviceRestore() {
    // Any quads left over from before the reset are dropped.
    ResetCounts();
}

void Font::OnDeviceInvalidate() {
    // The shared buffers are made with D3DPOOL_DEFAULT, so each font lets go of its reference
    // here. Once the last one does, the reset finds no buffers, and the next DrawLines makes them
    // again.
    ReleaseBuffers();
    ResetCounts();
}

void Font::ResetCounts() {
    // clear() keeps the capacity, so the next run reuses it.
    pending_.clear();  // keeps the allocation
}

// --- Buffers ---

void Font::AcquireBuffers() {
    // A font holds at most one reference, so repeated calls do nothing.
    if (holdsBuffers_) return;
    SharedBuffers& shared = Shared();
    if (shared.users == 0) {
        // Needs a device: this is reached only from DrawLines.
        gpu::IDevice& device = *frame::GetDevice();
        gpu::HRESULT result = device.CreateVertexBuffer(
            kVertexBufferBytes, gpu::D3DUSAGE_DYNAMIC | gpu::D3DUSAGE_WRITEONLY, gpu::kFvfTextured,
            gpu::D3DPOOL_DEFAULT, shared.vertices);
        if (Failed(result))
            RAISE(err::DirectX, result, "Nie można utworzyć bufora wierzchołków czcionki");
        result = device.CreateIndexBuffer(
            kIndexBufferBytes, gpu::D3DUSAGE_DYNAMIC | gpu::D3DUSAGE_WRITEONLY, gpu::D3DFMT_INDEX16,
            gpu::D3DPOOL_DEFAULT, shared.indices);
        // The quad pattern is written only here, when the buffer is made; the draws never change
        // it.
        if (!Failed(result)) result = WriteQuadIndices(*shared.indices);
        // Both buffers are dropped and users stays at 0, so the next AcquireBuffers tries to make
        // both again.
        if (Failed(result)) {
            shared.indices.reset();
            shared.vertices.reset();
            RAISE(err::DirectX, result, "Nie można utworzyć bufora indeksów czcionki");
        }
        // The vertex buffer is new, so appending starts at its beginning.
        shared.cursor = 0;
    }
    ++shared.users;
    holdsBuffers_ = true;
}

void Font::ReleaseBuffers() {
    if (!holdsBuffers_) return;
    // The flag is cleared first, so a second call cannot decrement users twice.
    holdsBuffers_ = false;
    SharedBuffers& shared = Shared();
    if (--shared.users == 0) {
        shared.indices.reset();
        shared.vertices.reset();
    }
}

void Font::FlushBatch() {
    SharedBuffers& shared = Shared();
    gpu::IDevice& device = *frame::GetDevice();
    // Runs longer than the buffer are drawn in chunks of MAX_FONT_QUADS. For example, 4500 quads
    // make three draws, of 2000, 2000 and 500.
    for (std::size_t first = 0; first < pending_.size(); first += MAX_FONT_QUADS) {
        std::size_t count = std::min<std::size_t>(MAX_FONT_QUADS, pending_.size() - first);
        vertices_.clear();
        for (const GlyphQuad& q : std::span(pending_).subspan(first, count)) {
            vertices_.push_back({q.left, q.top, 1.0f, q.uMin, q.vMin});
            vertices_.push_back({q.right, q.top, 1.0f, q.uMax, q.vMin});
            vertices_.push_back({q.left, q.bottom, 1.0f, q.uMin, q.vMax});
            vertices_.push_back({q.right, q.bottom, 1.0f, q.uMax, q.vMax});
        }
        auto quads = static_cast<std::uint32_t>(count);
        // 4 vertices of 20 bytes, so 80 bytes a quad. A full chunk of 2000 quads is 160 000 bytes,
        // the whole buffer.
        auto bytes = static_cast<std::uint32_t>(vertices_.size() * sizeof(Vertex));
        std::uint32_t flags = gpu::D3DLOCK_NOOVERWRITE;
        // With a NOOVERWRITE lock, a new run goes after earlier runs that a draw may still read.
        // When the rest is too short, a DISCARD lock starts over at 0. Example: with the cursor at
        // 120 000, a run of 600 quads needs 48 000 bytes but only 40 000 remain, so it is written
        // at 0.
        if (bytes > shared.vertices->GetLength() - shared.cursor) {
            shared.cursor = 0;
            flags = gpu::D3DLOCK_DISCARD;
        }
        void* data = nullptr;
        gpu::HRESULT result = shared.vertices->Lock(shared.cursor, bytes, &data, flags);
        if (Failed(result)) {
            // pending_ is emptied before the raise, so the next draw does not start with these
            // quads.
            ResetCounts();
            RAISE(err::DirectX, result,
                  "Nie można zablokować bufora wierzchołków do rysowania czcionki");
        }
        std::memcpy(data, vertices_.data(), bytes);
        shared.vertices->Unlock();
        device.SetIndices(shared.indices.get());
        // The stream starts at the cursor, so indices 0 to 4 * quads - 1 address this run's own
        // vertices, and the one fixed index pattern serves every run.
        device.SetStreamSource(0, shared.vertices.get(), shared.cursor, sizeof(Vertex));
        device.SetFVF(gpu::kFvfTextured);
        // Each quad is 4 vertices and 2 triangles.
        device.DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, 0, 0, 4 * quads, 0, 2 * quads);
        frame::CountDraw(static_cast<int>(2 * quads));
        shared.cursor += bytes;
    }
    ResetCounts();
}

// --- Drawing ---

void Font::LayOut(const std::string& text, unsigned begin, unsigned end, float size, unsigned flags,
                  float width, std::vector<TextLine>& lines) const {
    // end is clamped to the text's length; a begin at or past end yields no lines.
    end = std::min<unsigned>(end, static_cast<unsigned>(text.size()));
    lines.clear();
    for (unsigned p = begin; p < end;) {
        lines.push_back(NextLine(metrics_, text, p, end, size, flags, width));
        // The loop ends only because NextLine returns a next that is past p.
        p = lines.back().next;
    }
}

void Font::EmitLines(float x, float y, const std::string& text, const std::vector<TextLine>& lines,
                     float size, unsigned flags, const math::RECTF* clip,
                     std::vector<GlyphQuad>& out) const {
    // Quads are appended: out is not cleared first.
    ForEachGlyphQuad(metrics_, x, y, text, lines, size, flags, clip,
                     [&out](const GlyphQuad& q) { out.push_back(q); });
}

void Font::DrawLines(float x, float y, const std::string& text, const std::vector<TextLine>& lines,
                     float size, unsigned flags, const math::RECTF* clip) {
    // The buffers are acquired before pending_ is touched, so a failure to make them raises with
    // nothing queued.
    AcquireBuffers();
    // Cleared first so that quads left by an interrupted earlier draw are not drawn with this run.
    ResetCounts();
    try {
        EmitLines(x, y, text, lines, size, flags, clip, pending_);
    } catch (...) {
        // A failed layout leaves no partial run queued.
        ResetCounts();
        throw;
    }
    FlushBatch();
}

void Font::DrawText(float x, float y, const std::string& text, unsigned begin, unsigned end,
                    float size, unsigned flags, float width) {
    // lines_ is a member, so its allocation is reused across DrawText calls.
    LayOut(text, begin, end, size, flags, width, lines_);
    DrawLines(x, y, text, lines_, size, flags, nullptr);
}

void Font::DrawTextClipped(float x, float y, const std::string& text, unsigned begin, unsigned end,
                           float size, unsigned flags, float width, const math::RECTF& clip) {
    LayOut(text, begin, end, size, flags, width, lines_);
    DrawLines(x, y, text, lines_, size, flags, &clip);
}

IResource* CreateFont(const std::string& name, qen::Reader& reader) {
    std::string descriptorFile, textureFile;
    reader.ReadElement(descriptorFile);
    // The texture file is read only when Separator() does not return 2. Otherwise textureFile
    // stays empty, and the constructor takes the page named in the descriptor.
    if (reader.Separator() != 2) reader.ReadElement(textureFile);
    reader.Expect(qen::Reader::kSemicolon);
    // The constructor reads the descriptor, so a broken one raises here, while the document is
    // being read.
    return new Font(name, descriptorFile, textureFile);
}

}  // namespace res
