#include "client/Gfx2D/TextRunCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace gfx2d {

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    // The finaliser of MurmurHash3 over the running value: every input bit reaches every bit.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

std::uint64_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The characters the lines cover: [first begin, last end).
std::string_view Covered(const std::string& text, std::span<const res::TextLine> lines) {
    if (lines.empty()) return {};
    unsigned begin = lines.front().begin, end = begin;
    for (const res::TextLine& l : lines)
        end = std::max(end, l.end);
    end = std::min<unsigned>(end, static_cast<unsigned>(text.size()));
    begin = std::min(begin, end);
    return std::string_view(text).substr(begin, end - begin);
}

bool SameLook(const TextRunLook& a, const TextRunLook& b) {
    // Compared bit for bit, as the hash sees them: -0 and 0 are different places to it.
    auto same = [](float p, float q) { return Bits(p) == Bits(q); };
    return a.fontVersion == b.fontVersion && same(a.x, b.x) && same(a.y, b.y) &&
           same(a.size, b.size) && a.flags == b.flags && a.color == b.color &&
           a.clipped == b.clipped &&
           (!a.clipped || (same(a.clip.left, b.clip.left) && same(a.clip.top, b.clip.top) &&
                           same(a.clip.right, b.clip.right) && same(a.clip.bottom, b.clip.bottom)));
}

std::uint64_t Hash(const TextRunLook& look, std::string_view characters,
                   std::span<const res::TextLine> lines) {
    std::uint64_t h = std::hash<std::string_view>{}(characters);
    h = Mix(h, look.fontVersion);
    h = Mix(h, Bits(look.x) << 32 | Bits(look.y));
    h = Mix(h, Bits(look.size) << 32 | look.flags);
    h = Mix(h, std::uint64_t{look.color} << 1 | look.clipped);
    if (look.clipped) {
        h = Mix(h, Bits(look.clip.left) << 32 | Bits(look.clip.top));
        h = Mix(h, Bits(look.clip.right) << 32 | Bits(look.clip.bottom));
    }
    const unsigned base = lines.empty() ? 0 : lines.front().begin;
    for (const res::TextLine& l : lines)
        h = Mix(h, (std::uint64_t{l.begin - base} << 40 ^ std::uint64_t{l.end - base} << 16 ^
                    Bits(l.width)) +
                       (l.next == TextRunCache::kNotLaidOut));
    return h;
}

}  // namespace

bool TextRunCache::SameInputs(const Entry& e, const TextRunLook& look, const std::string& text,
                              std::span<const res::TextLine> lines) {
    if (!SameLook(e.look, look) || e.lines.size() != lines.size()) return false;
    const unsigned base = lines.empty() ? 0 : lines.front().begin;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (e.lines[i].begin != lines[i].begin - base || e.lines[i].end != lines[i].end - base ||
            Bits(e.lines[i].width) != Bits(lines[i].width) ||
            (e.lines[i].next == kNotLaidOut) != (lines[i].next == kNotLaidOut))
            return false;
    return e.characters == Covered(text, lines);
}

TextRunCache::Run* TextRunCache::Find(const TextRunLook& look, const std::string& text,
                                      std::span<const res::TextLine> lines) {
    ++uses_;
    Entry* guess = last_ ? last_->next : nullptr;
    if (guess && SameInputs(*guess, look, text, lines)) {
        guess->lastUse = uses_;
        return last_ = guess;
    }
    const std::string_view characters = Covered(text, lines);
    const std::uint64_t key = Hash(look, characters, lines);
    auto found = runs_.find(key);
    if (found != runs_.end()) {
        Entry& e = found->second;
        e.lastUse = uses_;
        if (last_) last_->next = &e;
        last_ = &e;
        if (SameInputs(e, look, text, lines)) return &e;
        // Another run with the same hash: this one takes its place.
        quads_ -= e.vertices.size() / 4;
        e.vertices.clear();
        e.filled = false;
    } else {
        // Text seen for the first time may never come again (a number that changes every
        // frame): it is only noted, and kept when it comes a second time.
        std::uint64_t& seen = seen_[key % seen_.size()];
        if (seen != key) {
            seen = key;
            return nullptr;
        }
        auto full = [&] { return runs_.size() >= kMaxRuns || quads_ >= kMaxQuads; };
        // A sweep walks every run: one at most every kMaxRuns lookups keeps a frame of more
        // runs than the cache holds from sweeping for each of them.
        if (full() && uses_ - lastSweep_ >= kMaxRuns) Sweep();
        if (full()) return nullptr;
        found = runs_.try_emplace(key).first;
    }
    Entry& e = found->second;
    e.lastUse = uses_;
    if (last_) last_->next = &e;
    last_ = &e;
    e.look = look;
    e.characters.assign(characters);
    e.lines.clear();
    const unsigned base = lines.empty() ? 0 : lines.front().begin;
    for (const res::TextLine& l : lines)
        e.lines.push_back(
            {l.begin - base, l.end - base, l.width, l.next == kNotLaidOut ? kNotLaidOut : 0});
    return &e;
}

void TextRunCache::Filled(Run& run) {
    if (run.vertices.size() / 4 > kMaxRunQuads) {
        std::vector<CanvasVertex>().swap(run.vertices);
        return;
    }
    run.filled = true;
    quads_ += run.vertices.size() / 4;
}

void TextRunCache::Sweep() {
    std::erase_if(runs_, [&](const auto& item) {
        const Entry& e = item.second;
        if (e.lastUse > lastSweep_) return false;
        quads_ -= e.vertices.size() / 4;
        return true;
    });
    // What the dropped runs were followed by, or followed, is not known any more.
    for (auto& item : runs_)
        item.second.next = nullptr;
    last_ = nullptr;
    lastSweep_ = uses_;
}

void TextRunCache::Clear() {
    runs_.clear();
    last_ = nullptr;
    quads_ = 0;
    lastSweep_ = uses_;
}

}  // namespace gfx2d
