// 2D geometry in virtual screen units: y points down, rectangles include all four edges.
#pragma once

namespace math {

struct VEC2 {
    float x = 0, y = 0;

    VEC2() = default;
    constexpr VEC2(float x, float y) : x(x), y(y) {}
    constexpr VEC2 operator+(const VEC2& o) const { return {x + o.x, y + o.y}; }
    constexpr VEC2 operator-(const VEC2& o) const { return {x - o.x, y - o.y}; }
    constexpr VEC2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const VEC2& o) const = default;
};

struct RECTF {
    float left = 0, top = 0, right = 0, bottom = 0;

    RECTF() = default;
    constexpr RECTF(float left, float top, float right, float bottom)
        : left(left), top(top), right(right), bottom(bottom) {}

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    // Inclusive on all four edges.
    constexpr bool Contains(const VEC2& p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    constexpr bool IsEmpty() const { return !(left < right && top < bottom); }
    constexpr bool operator==(const RECTF& o) const = default;
};

// (greater left, greater top, smaller right, smaller bottom); check IsEmpty() on the result.
constexpr RECTF Intersect(const RECTF& a, const RECTF& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

}  // namespace math
