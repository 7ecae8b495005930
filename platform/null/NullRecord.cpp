// Reading recorded draws back as vertices and parameters.
#include "platform/null/NullRecord.h"

#include <cstring>

#include "platform/gpu/Rules.h"

namespace platform::null {

NullVertex NullDraw::Vertex(std::uint32_t n) const {
    NullVertex out;
    gpu::FvfLayout layout;
    // Computed in size_t so n * stride cannot wrap; an FVF that DescribeFvf rejects or a vertex
    // past the recorded bytes yields the default vertex, e.g. stride 24 and n 2 need 48 +
    // layout.size bytes.
    std::size_t at = std::size_t{n} * stride;
    if (!gpu::DescribeFvf(fvf, layout) || at + layout.size > vertexBytes.size()) return out;
    const std::uint8_t* p = vertexBytes.data() + at;
    std::memcpy(&out.x, p, 4);
    std::memcpy(&out.y, p + 4, 4);
    std::memcpy(&out.z, p + 8, 4);
    if (layout.colour) std::memcpy(&out.color, p + layout.colourOffset, 4);
    if (layout.texcoord) {
        std::memcpy(&out.u, p + layout.texcoordOffset, 4);
        std::memcpy(&out.v, p + layout.texcoordOffset + 4, 4);
    }
    return out;
}

const gpu::EffectParameter* NullDraw::Parameter(const std::string& name) const {
    // Linear search; the first parameter with that name wins.
    for (const gpu::EffectParameter& parameter : parameters)
        if (parameter.name == name) return &parameter;
    return nullptr;
}

}  // namespace platform::null
