// The vertices of text runs drawn before. A GUI draws mostly the same text in the same place
// frame after frame; a run drawn again exactly as before (the same characters in the same lines,
// with the same font version, position, size, flags, colour and clip) takes the vertices made
// the first time instead of placing every glyph again. The vertices are a pure function of
// those inputs, so a hit draws exactly what drawing anew would.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/Math.h"

#include "client/Res_d3d/FontMetrics.h"

namespace gfx2d {

// One corner of a canvas quad, as the device reads it.
struct CanvasVertex {
    float x, y, z;
    std::uint32_t color;  // ARGB
    float u, v;
};

// Everything but the characters and their lines that decides a run's vertices.
struct TextRunLook {
    std::uint64_t fontVersion = 0;  // res::Font::GetMetricsVersion()
    float x = 0, y = 0, size = 0;   // translated
    unsigned flags = 0;
    std::uint32_t color = 0;
    bool clipped = false;
    math::RECTF clip;  // when clipped
};

class TextRunCache {
public:
    // Runs and quads it holds at most. When it is full, what was not drawn since the last sweep
    // goes (a sweep at most every kMaxRuns lookups); until there is room, new runs are drawn
    // without being remembered.
    static constexpr std::size_t kMaxRuns = 4096;
    static constexpr std::size_t kMaxQuads = 1 << 16;
    // A run of more quads than this is never remembered.
    static constexpr std::size_t kMaxRunQuads = 1 << 14;

    // The `next` of a line that stands for characters [begin, end) laid out in `width` by the
    // one drawing them: a run known by what its lines are made from rather than by its lines.
    static constexpr unsigned kNotLaidOut = std::numeric_limits<unsigned>::max();

    struct Run {
        std::vector<CanvasVertex> vertices;  // four per quad
        bool filled = false;                 // false: the caller writes them and calls Filled
    };

    // The run drawn with these inputs: filled when it was drawn before; otherwise empty, for the
    // caller to write its vertices into. Null when it is not to be remembered: seen for the
    // first time, or the cache is full.
    Run* Find(const TextRunLook& look, const std::string& text,
              std::span<const res::TextLine> lines);
    // After the caller wrote the vertices of a run Find returned empty: it is kept, unless it
    // is too long to keep.
    void Filled(Run& run);

    std::size_t RunCount() const { return runs_.size(); }
    void Clear();

private:
    struct Entry : Run {
        TextRunLook look;
        std::string characters;            // from the first line's begin to the last's end
        std::vector<res::TextLine> lines;  // relative to the first line's begin
        std::uint64_t lastUse = 0;
        // The run asked for after this one the last time: a GUI draws its text in the same
        // order every frame, so it is tried before the hash is worked out.
        Entry* next = nullptr;
    };
    static bool SameInputs(const Entry& e, const TextRunLook& look, const std::string& text,
                           std::span<const res::TextLine> lines);
    // Drops the runs not used since the last sweep.
    void Sweep();

    std::unordered_map<std::uint64_t, Entry> runs_;  // by the hash of their inputs
    std::size_t quads_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t lastSweep_ = 0;
    Entry* last_ = nullptr;  // the run Find returned last
    // The hashes of runs seen once and not kept, by hash modulo the size (0: none).
    std::array<std::uint64_t, 4096> seen_{};
};

}  // namespace gfx2d
