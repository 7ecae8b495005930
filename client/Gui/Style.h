// The look shared by the controls: colours, the text size, and the GUI sprite's element codes.
#pragma once

#include <cstdint>

#include "client/Gfx2D/Sprite.h"

namespace gui::style {

inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;  // also text and focus frames
inline constexpr std::uint32_t kGrey = 0xFF808080;   // disabled
inline constexpr std::uint32_t kSilver = 0xFFC0C0C0;
inline constexpr std::uint32_t kHover = 0xFFBCEAFF;
inline constexpr std::uint32_t kMenuHighlight = 0xFF85A0E9;
inline constexpr std::uint32_t kShortcut = 0xFF7D9AB7;

inline constexpr float kTextSize = 14;
inline constexpr float kNoWrap = 10000000;

// Composite elements of the GUI sprite.
inline constexpr std::uint32_t kPanel = gfx2d::COMPLEX_BASE + 0;
inline constexpr std::uint32_t kRaised = gfx2d::COMPLEX_BASE + 1;
inline constexpr std::uint32_t kFocusFrame = gfx2d::COMPLEX_BASE + 2;
inline constexpr std::uint32_t kSunken = gfx2d::COMPLEX_BASE + 3;
inline constexpr std::uint32_t kTabHeader = gfx2d::COMPLEX_BASE + 5;
inline constexpr std::uint32_t kArrowUp = gfx2d::COMPLEX_BASE + 10;
inline constexpr std::uint32_t kArrowDown = gfx2d::COMPLEX_BASE + 11;
inline constexpr std::uint32_t kArrowLeft = gfx2d::COMPLEX_BASE + 12;
inline constexpr std::uint32_t kArrowRight = gfx2d::COMPLEX_BASE + 13;
// Plain elements.
inline constexpr std::uint32_t kHorizontalTrack = 31;
inline constexpr std::uint32_t kVerticalTrack = 33;
inline constexpr std::uint32_t kHorizontalThumb = 40;
inline constexpr std::uint32_t kVerticalThumb = 41;
inline constexpr std::uint32_t kRadioCircle = 42;
inline constexpr std::uint32_t kCheckMark = 43;
inline constexpr std::uint32_t kDot = 44;
inline constexpr std::uint32_t kCloseGlyph = 47;
inline constexpr std::uint32_t kSolid = 48;

}  // namespace gui::style
