// Effect files as both backends read them: GLSL 330 source holding the vertex and the fragment
// stage, selected by `#ifdef VERTEX` / `#ifdef FRAGMENT`, and its uniform declarations.
#pragma once

#include <string>
#include <vector>

namespace platform::gpu {

// Whether the source has both stage blocks (comments do not count).
bool HasStageBlocks(const std::string& source);

// The source of one stage: `#define <stage>` inserted after the #version line (a source without
// one gets "#version 330 core" first), followed by a #line directive so that compiler messages
// keep the file's line numbers.
std::string StageSource(const std::string& source, const char* stage);

// `uniform <type> <name>;` declarations outside comments, in order, each name once.
struct DeclaredUniform {
    std::string type;
    std::string name;
};
std::vector<DeclaredUniform> ScanUniforms(const std::string& source);

}  // namespace platform::gpu
