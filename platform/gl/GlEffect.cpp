// Building GL programs from effect sources and feeding them their parameters.
#include "platform/gl/GlEffect.h"

#include "platform/gl/GlCheck.h"
#include "platform/gpu/EffectSource.h"
#include "platform/gpu/Resources.h"

namespace platform::gl {

namespace {

// The reported length includes the terminating NUL; trailing NULs and newlines are trimmed so that
// logs join cleanly. A length of 0 or less gives an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Same trimming as ShaderLog, for a program's link log.
std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// Compiles only this stage's text, taken from the combined source by gpu::StageSource. On failure
// it appends "STAGE:" and the compiler log, after a newline if the log already holds text, and
// returns 0.
GLuint CompileStage(GLenum kind, const std::string& source, const char* stage, std::string& log) {
    std::string text = gpu::StageSource(source, stage);
    const char* pointer = text.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    log += std::string(log.empty() ? "" : "\n") + stage + ":\n" + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint BuildProgram(const std::string& source, std::string& log) {
    log.clear();
    // Both stages are compiled even when the vertex stage fails, so one call reports, for example,
    // "VERTEX:\n…\nFRAGMENT:\n…".
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, source, "VERTEX", log);
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, source, "FRAGMENT", log);
    // The stage that did compile is deleted so that no shader object is left behind.
    if (vertex == 0 || fragment == 0) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Binding before linking fixes locations 0, 1 and 2, which the device's attribute setup relies
    // on; names a shader does not declare are ignored by GL.
    glBindAttribLocation(program, kPositionLocation, "Position");
    glBindAttribLocation(program, kColorLocation, "Color");
    glBindAttribLocation(program, kTexCoordLocation, "TexCoord0");
    glLinkProgram(program);
    // Shaders still attached to the program are only flagged for deletion; GL frees them together
    // with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // This point is reached only after both stages compiled, so the log is empty and the link
        // messages are its only content.
        log = "LINK:\n" + ProgramLog(program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

gpu::HRESULT GlEffect::Create(std::shared_ptr<gpu::ResourceTracker> tracker,
                              const std::string& source, std::unique_ptr<gpu::IEffect>& out,
                              std::string& errors) {
    GLuint program = BuildProgram(source, errors);
    if (program == 0) {
        // A compiler that fails without a word still leaves the caller something to show.
        if (errors.empty()) errors = "OpenGL: " + GlErrorName(glGetError());
        return D3DXERR_INVALIDDATA;
    }
    // Parameters come from scanning the source text, not from GL, so they can include uniforms the
    // linker removed.
    out.reset(new GlEffect(std::move(tracker), gpu::ScanUniforms(source), program));
    return D3D_OK;
}

GlEffect::GlEffect(std::shared_ptr<gpu::ResourceTracker> tracker,
                   const std::vector<gpu::DeclaredUniform>& uniforms, GLuint program)
    : EffectBase(std::move(tracker), uniforms), program_(program) {
    // locations_ stays index-parallel to Parameters(); a name the program lacks gets -1.
    for (const gpu::EffectParameter& parameter : Parameters())
        locations_.push_back(glGetUniformLocation(program_, parameter.name.c_str()));
}

GlEffect::~GlEffect() {
    // The program is deleted only while the device lives; without a device the context, and the
    // program with it, is already gone.
    if (program_ != 0 && HasLiveDevice()) glDeleteProgram(program_);
}

void GlEffect::Apply(const float projection[16]) {
    // glUniform* writes to the current program, so the program must be bound first.
    glUseProgram(program_);
    const std::vector<gpu::EffectParameter>& parameters = Parameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        GLint location = locations_[i];
        const gpu::EffectParameter& p = parameters[i];
        // Uniforms the linker dropped (location -1) are skipped.
        if (location < 0) continue;
        switch (p.type) {
            case gpu::ParameterType::kFloat:
                glUniform1f(location, p.committed[0]);
                break;
            case gpu::ParameterType::kVec2:
                glUniform2fv(location, 1, p.committed);
                break;
            case gpu::ParameterType::kVec3:
                glUniform3fv(location, 1, p.committed);
                break;
            case gpu::ParameterType::kVec4:
                glUniform4fv(location, 1, p.committed);
                break;
            case gpu::ParameterType::kMat4:
                // Row-major row-vector data read as column-major is the column-vector matrix.
                glUniformMatrix4fv(location, 1, GL_FALSE,
                                   p.name == "Projection" ? projection : p.committed);
                break;
            case gpu::ParameterType::kSampler:
                // Samplers get their unit number; the texture itself is bound separately through
                // BindTextures.
                glUniform1i(location, static_cast<GLint>(p.textureUnit));
                break;
            // Parameter types that GL cannot set here are kept in the effect but never uploaded.
            case gpu::ParameterType::kOther:
                break;
        }
    }
}

}  // namespace platform::gl
