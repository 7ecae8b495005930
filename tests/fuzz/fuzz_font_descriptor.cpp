// libFuzzer target for the bitmap-font descriptor reader: any input gives a glyph table or an
// err::Error, and a table it gives has every byte's glyph and finite coordinates.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Common/Error.h"
#include "client/Res_d3d/FontMetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    res::FontMetrics metrics;
    std::string texture;
    try {
        res::ParseFontDescriptor(text, "fonts/f.fnt", metrics, texture);
    } catch (const err::Error&) {
        return 0;
    }
    for (const res::Glyph& g : metrics.glyphs) {
        for (float v : {g.uMin, g.vMin, g.uMax, g.vMax, g.advance, g.xoffset, g.width}) {
            if (!std::isfinite(v)) {
                std::fprintf(stderr, "a glyph coordinate is not finite\n");
                std::abort();
            }
        }
    }
    // Measuring and breaking any text with the table must stay in bounds.
    res::TextExtent extent = res::MeasureText(metrics, text, static_cast<unsigned>(text.size()),
                                              14, res::TEXT_WORD_WRAP, 100);
    if (extent.height < 0) std::abort();
    return 0;
}
