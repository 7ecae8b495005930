// Cursor tokens and drag payloads. A drag's payload is also its cursor, which is why DragData
// is a Cursor. The application decides which system cursor a token shows.
#pragma once

namespace gui {

// Cursor kinds, also the indices of StandardCursors.
enum CursorKind { Arrow = 0, IBeam, Hand, SizeWE, SizeNS, SizeNWSE, SizeNESW, SizeAll };
inline constexpr int kCursorKinds = 8;

class Cursor {
public:
    virtual ~Cursor() = default;
};

class DragData : public Cursor {};

// The payload of a drag that only captures the mouse: keeps the cursor shape while the mouse
// is outside the control. Kinds outside 0..7 show the arrow.
class DragCursor : public DragData {
public:
    explicit DragCursor(int kind) : Kind(kind) {}
    int Kind;
};

}  // namespace gui
