// Effects of the GL device: one GLSL 330 program made from a source that holds both stages
// (`#ifdef VERTEX` / `#ifdef FRAGMENT`), its uniforms as the effect's parameters.
//
// What an effect's vertex stage receives (fixed attribute locations, bound before linking):
//   layout 0  in vec3 Position   x, y, z
//   layout 1  in vec4 Color      the vertex colour as r, g, b, a in 0..1 (white when the vertex
//                                format has none)
//   layout 2  in vec2 TexCoord0  u, v (v = 0 is the texture's first row)
// and the uniform `mat4 Projection`, which the device sets from its projection transform when a
// pass begins or commits: gl_Position = Projection * vec4(Position, 1.0) puts 2D geometry where
// the engine places it, pixel centres at integer coordinates. Samplers get texture units in
// declaration order from 0 and use the device's sampler states of that number.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/EffectBase.h"

namespace platform::gl {

inline constexpr GLuint kPositionLocation = 0;
inline constexpr GLuint kColorLocation = 1;
inline constexpr GLuint kTexCoordLocation = 2;

// Compiles and links both stages of `source`; on failure `log` holds the compiler's or the
// linker's messages, each stage's introduced by its name, and the result is 0.
GLuint BuildProgram(const std::string& source, std::string& log);

class GlEffect : public gpu::EffectBase {
public:
    static gpu::HRESULT Create(std::shared_ptr<gpu::ResourceTracker> tracker,
                               const std::string& source, std::unique_ptr<gpu::IEffect>& out,
                               std::string& errors);
    ~GlEffect() override;

    GLuint Program() const { return program_; }
    // Uses the program and uploads the committed values; `projection` is "Projection" already
    // converted for GL.
    void Apply(const float projection[16]);
    // Calls bind(unit, texture) for each sampler with its committed texture (or null).
    template <class BindTexture>
    void BindTextures(BindTexture bind) const {
        for (const gpu::EffectParameter& parameter : Parameters())
            if (parameter.type == gpu::ParameterType::kSampler)
                bind(parameter.textureUnit, parameter.committedTexture);
    }

private:
    GlEffect(std::shared_ptr<gpu::ResourceTracker> tracker,
             const std::vector<gpu::DeclaredUniform>& uniforms, GLuint program);

    GLuint program_;
    std::vector<GLint> locations_;  // per parameter; -1 when the linker dropped it
};

}  // namespace platform::gl
