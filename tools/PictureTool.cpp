// Draws the demo's pictures with cairo: the GUI sprite sheet, the menu button, the file icons
// and the desktop background.
//
//   picture_tool <output folder>
//   writes GUI.png, MenuButton.png, FileIcons.png and Background.png
//
// The GUI sheet is a grid of 16 x 16 pixel cells, 16 to a row, each surrounded by a 1-pixel
// gutter that repeats its border pixels, so that linear filtering at a cell's edge never picks
// up its neighbour (grid start 1, spacing 2). The cell numbers are the sprite's plain elements;
// Sprites.qen builds the composite elements from them.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kCell = 16, kStride = 18, kColumns = 16, kRows = 6;

struct Rgba {
    double r, g, b, a;
};

Rgba Hex(unsigned rgb, double a = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

void Set(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The palette: pictures are tinted by the vertex colour (white, grey, silver, highlight), so
// they carry the theme's blues themselves.
const Rgba kPanel = Hex(0x1B2A4A, 0.92), kPanelBorder = Hex(0x7C9BD6);
const Rgba kRaisedTop = Hex(0x5F86C8), kRaisedBottom = Hex(0x33558F);
const Rgba kLight = Hex(0xB7CDF2), kDark = Hex(0x0F1C36);
const Rgba kField = Hex(0x223A63), kFieldDark = Hex(0x0A1326), kFieldLight = Hex(0x6F8FC8);
const Rgba kWhite = Hex(0xFFFFFF);

// Nine cells of a frame: the rectangle (0, 0, 3 * kCell, 3 * kCell) is drawn once and cut into
// cells 0..8 (left-top, top, right-top, left, centre, right, left-bottom, bottom, right-bottom).
using FrameDrawer = std::function<void(cairo_t*, double size)>;

void DrawNine(cairo_surface_t* sheet, int firstCell, const FrameDrawer& draw) {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * kCell, 3 * kCell);
    cairo_t* fc = cairo_create(frame);
    draw(fc, 3 * kCell);
    cairo_destroy(fc);
    cairo_t* cr = cairo_create(sheet);
    const int cells[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int piece : cells) {
        int cell = firstCell + piece;
        int x = 1 + (cell % kColumns) * kStride, y = 1 + (cell / kColumns) * kStride;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kCell, kCell);
        cairo_clip(cr);
        cairo_set_source_surface(cr, frame, x - (piece % 3) * kCell, y - (piece / 3) * kCell);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws one cell's picture with the cell's top-left corner at the origin.
void DrawCell(cairo_surface_t* sheet, int cell, const std::function<void(cairo_t*)>& draw) {
    cairo_t* cr = cairo_create(sheet);
    int x = 1 + (cell % kColumns) * kStride, y = 1 + (cell / kColumns) * kStride;
    cairo_rectangle(cr, x, y, kCell, kCell);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    draw(cr);
    cairo_destroy(cr);
}

// Copies every cell's outermost pixels into its gutter.
void ExtrudeGutters(cairo_surface_t* sheet) {
    cairo_surface_flush(sheet);
    unsigned char* data = cairo_image_surface_get_data(sheet);
    int stride = cairo_image_surface_get_stride(sheet);
    auto pixel = [&](int x, int y) { return reinterpret_cast<std::uint32_t*>(data + y * stride) + x; };
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        int x0 = 1 + (cell % kColumns) * kStride, y0 = 1 + (cell / kColumns) * kStride;
        int x1 = x0 + kCell - 1, y1 = y0 + kCell - 1;
        for (int y = y0; y <= y1; ++y) {
            *pixel(x0 - 1, y) = *pixel(x0, y);
            *pixel(x1 + 1, y) = *pixel(x1, y);
        }
        for (int x = x0 - 1; x <= x1 + 1; ++x) {
            *pixel(x, y0 - 1) = *pixel(x, y0);
            *pixel(x, y1 + 1) = *pixel(x, y1);
        }
    }
    cairo_surface_mark_dirty(sheet);
}

void Arrow(cairo_t* cr, double angle) {
    cairo_translate(cr, kCell / 2.0, kCell / 2.0);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, -5.5);
    cairo_line_to(cr, 7, 4);
    cairo_line_to(cr, -7, 4);
    cairo_close_path(cr);
    Set(cr, kWhite);
    cairo_fill(cr);
}

bool WriteGuiSheet(const std::string& folder) {
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kStride, kRows * kStride);

    // Cells 0..8: the panel (window background, tracks, list backgrounds).
    DrawNine(sheet, 0, [](cairo_t* cr, double s) {
        RoundedRect(cr, 0.5, 0.5, s - 1, s - 1, 10);
        Set(cr, kPanel);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        Set(cr, kPanelBorder);
        cairo_stroke(cr);
    });
    // Cells 9..12: arrows up, down, left, right, filling the cell: they are drawn small.
    DrawCell(sheet, 9, [](cairo_t* cr) { Arrow(cr, 0); });
    DrawCell(sheet, 10, [](cairo_t* cr) { Arrow(cr, M_PI); });
    DrawCell(sheet, 11, [](cairo_t* cr) { Arrow(cr, -M_PI / 2); });
    DrawCell(sheet, 12, [](cairo_t* cr) { Arrow(cr, M_PI / 2); });

    // Cells 16..24: raised (buttons, menus, scroll buttons, header cells).
    DrawNine(sheet, 16, [](cairo_t* cr, double s) {
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, s);
        cairo_pattern_add_color_stop_rgba(face, 0, kRaisedTop.r, kRaisedTop.g, kRaisedTop.b, 1);
        cairo_pattern_add_color_stop_rgba(face, 1, kRaisedBottom.r, kRaisedBottom.g,
                                          kRaisedBottom.b, 1);
        RoundedRect(cr, 0.5, 0.5, s - 1, s - 1, 6);
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        cairo_set_line_width(cr, 1.5);
        Set(cr, kDark);
        cairo_stroke(cr);
        RoundedRect(cr, 2, 2, s - 4, s - 4, 5);
        cairo_set_line_width(cr, 1);
        Set(cr, {kLight.r, kLight.g, kLight.b, 0.55});
        cairo_stroke(cr);
    });
    // Cell 25: focus frame corner (solid); 26: its edge, dashes across the whole cell, drawn
    // one unit thick and tiled along the edge.
    DrawCell(sheet, 25, [](cairo_t* cr) {
        Set(cr, kWhite);
        cairo_paint(cr);
    });
    DrawCell(sheet, 26, [](cairo_t* cr) {
        Set(cr, kWhite);
        for (int x = 0; x < kCell; x += 8) cairo_rectangle(cr, x, 0, 4, kCell);
        cairo_fill(cr);
    });
    // Cell 31: horizontal track; 33: vertical track.
    DrawCell(sheet, 31, [](cairo_t* cr) {
        Set(cr, kFieldDark);
        cairo_rectangle(cr, 0, 6, kCell, 4);
        cairo_fill(cr);
        Set(cr, kFieldLight);
        cairo_rectangle(cr, 0, 10, kCell, 1);
        cairo_fill(cr);
    });
    DrawCell(sheet, 33, [](cairo_t* cr) {
        Set(cr, kFieldDark);
        cairo_rectangle(cr, 6, 0, 4, kCell);
        cairo_fill(cr);
        Set(cr, kFieldLight);
        cairo_rectangle(cr, 10, 0, 1, kCell);
        cairo_fill(cr);
    });
    // Cells 40, 41: thumbs (horizontal, vertical).
    for (int cell : {40, 41}) {
        DrawCell(sheet, cell, [](cairo_t* cr) {
            cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, kCell);
            cairo_pattern_add_color_stop_rgba(face, 0, 0.75, 0.84, 0.97, 1);
            cairo_pattern_add_color_stop_rgba(face, 1, 0.40, 0.55, 0.82, 1);
            RoundedRect(cr, 1, 1, kCell - 2, kCell - 2, 4);
            cairo_set_source(cr, face);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(face);
            Set(cr, kDark);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        });
    }
    // Cell 42: radio circle; 43: check mark; 44: dot; 47: close glyph; 48: solid white.
    DrawCell(sheet, 42, [](cairo_t* cr) {
        cairo_arc(cr, 8, 8, 7, 0, 2 * M_PI);
        Set(cr, kFieldDark);
        cairo_fill_preserve(cr);
        Set(cr, kFieldLight);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    DrawCell(sheet, 43, [](cairo_t* cr) {
        cairo_move_to(cr, 2.5, 8.5);
        cairo_line_to(cr, 6.5, 12.5);
        cairo_line_to(cr, 13.5, 3.5);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        Set(cr, kWhite);
        cairo_stroke(cr);
    });
    DrawCell(sheet, 44, [](cairo_t* cr) {
        cairo_arc(cr, 8, 8, 4, 0, 2 * M_PI);
        Set(cr, kWhite);
        cairo_fill(cr);
    });
    DrawCell(sheet, 47, [](cairo_t* cr) {
        cairo_move_to(cr, 3, 3);
        cairo_line_to(cr, 13, 13);
        cairo_move_to(cr, 13, 3);
        cairo_line_to(cr, 3, 13);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Set(cr, kWhite);
        cairo_stroke(cr);
    });
    DrawCell(sheet, 48, [](cairo_t* cr) {
        Set(cr, kWhite);
        cairo_paint(cr);
    });
    // Cells 64..72: sunken (fields, client panels, boxes): dark above and left, light below.
    // Its edges are drawn 2 units thick from whole cells, so each line takes half a cell: one
    // unit on the screen.
    DrawNine(sheet, 64, [](cairo_t* cr, double s) {
        const double line = kCell / 2.0;
        Set(cr, kField);
        cairo_rectangle(cr, 0, 0, s, s);
        cairo_fill(cr);
        Set(cr, kFieldDark);
        cairo_rectangle(cr, 0, 0, s, line);
        cairo_rectangle(cr, 0, 0, line, s);
        cairo_fill(cr);
        Set(cr, kFieldLight);
        cairo_rectangle(cr, line, s - line, s - line, line);
        cairo_rectangle(cr, s - line, line, line, s - line);
        cairo_fill(cr);
    });
    // Cells 80..88: tab header, raised with rounded top corners and an open bottom.
    DrawNine(sheet, 80, [](cairo_t* cr, double s) {
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, s);
        cairo_pattern_add_color_stop_rgba(face, 0, kRaisedTop.r, kRaisedTop.g, kRaisedTop.b, 1);
        cairo_pattern_add_color_stop_rgba(face, 1, kRaisedBottom.r, kRaisedBottom.g,
                                          kRaisedBottom.b, 1);
        RoundedRect(cr, 0.5, 0.5, s - 1, s + 12, 7);
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        Set(cr, kDark);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });

    ExtrudeGutters(sheet);
    std::string file = folder + "/GUI.png";
    bool ok = cairo_surface_write_to_png(sheet, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

// Two 64 x 64 discs side by side: normal and highlighted.
bool WriteMenuButton(const std::string& folder) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 64);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 2; ++i) {
        double cx = 32 + 64 * i, cy = 32;
        cairo_pattern_t* g = cairo_pattern_create_radial(cx - 10, cy - 12, 4, cx, cy, 30);
        double lift = i ? 0.18 : 0.0;
        cairo_pattern_add_color_stop_rgba(g, 0, 0.62 + lift, 0.78 + lift, 1.0, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.12 + lift, 0.25 + lift, 0.55 + lift, 1);
        cairo_arc(cr, cx, cy, 29, 0, 2 * M_PI);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 2);
        Set(cr, i ? kWhite : kLight);
        cairo_stroke(cr);
        // Three bars: the menu sign.
        Set(cr, kWhite);
        for (int bar = -1; bar <= 1; ++bar) {
            RoundedRect(cr, cx - 13, cy + bar * 9 - 2.5, 26, 5, 2.5);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    std::string file = folder + "/MenuButton.png";
    bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Three 32 x 32 icons: folder up, folder, file.
bool WriteFileIcons(const std::string& folder) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 32);
    cairo_t* cr = cairo_create(s);
    auto folderShape = [&](double x) {
        cairo_move_to(cr, x + 3, 9);
        cairo_line_to(cr, x + 12, 9);
        cairo_line_to(cr, x + 15, 12);
        cairo_line_to(cr, x + 29, 12);
        cairo_line_to(cr, x + 29, 27);
        cairo_line_to(cr, x + 3, 27);
        cairo_close_path(cr);
        Set(cr, Hex(0xF2C250));
        cairo_fill_preserve(cr);
        Set(cr, Hex(0x8A6414));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    };
    folderShape(0);
    cairo_move_to(cr, 16, 24);
    cairo_line_to(cr, 16, 15);
    cairo_move_to(cr, 12, 19);
    cairo_line_to(cr, 16, 15);
    cairo_line_to(cr, 20, 19);
    cairo_set_line_width(cr, 2.2);
    Set(cr, Hex(0x3B5B9A));
    cairo_stroke(cr);
    folderShape(32);
    cairo_move_to(cr, 64 + 8, 4);
    cairo_line_to(cr, 64 + 19, 4);
    cairo_line_to(cr, 64 + 25, 10);
    cairo_line_to(cr, 64 + 25, 28);
    cairo_line_to(cr, 64 + 8, 28);
    cairo_close_path(cr);
    Set(cr, Hex(0xF4F6FA));
    cairo_fill_preserve(cr);
    Set(cr, Hex(0x5A6478));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int line = 0; line < 4; ++line) {
        cairo_rectangle(cr, 64 + 11, 13 + line * 3.5, 11, 1.2);
    }
    Set(cr, Hex(0x8E9AB3));
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string file = folder + "/FileIcons.png";
    bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// A moor at dusk, 800 x 600.
bool WriteBackground(const std::string& folder) {
    const int w = 800, h = 600;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.08, 0.20);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.26, 0.30, 0.52);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.86, 0.58, 0.42);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Stars, from a fixed sequence so the picture is reproducible.
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int i = 0; i < 160; ++i) {
        double x = next() % w, y = next() % static_cast<unsigned>(h * 0.4);
        double r = 0.4 + (next() % 100) / 110.0;
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35 + (next() % 60) / 100.0);
        cairo_fill(cr);
    }
    // Moon.
    cairo_arc(cr, 620, 120, 34, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1.0, 0.96, 0.86, 0.95);
    cairo_fill(cr);
    // Rolling hills, back to front.
    const struct {
        double base, amplitude, phase;
        Rgba color;
    } hills[] = {
        {0.62, 28, 0.3, Hex(0x2E3558)},
        {0.70, 36, 1.7, Hex(0x22284A)},
        {0.80, 30, 4.1, Hex(0x171C36)},
        {0.90, 22, 2.6, Hex(0x0D1124)},
    };
    for (const auto& hill : hills) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= w; x += 8) {
            double y = h * hill.base - hill.amplitude * std::sin(x / 130.0 + hill.phase) -
                       hill.amplitude * 0.4 * std::sin(x / 47.0 + hill.phase * 2);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        Set(cr, hill.color);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::string file = folder + "/Background.png";
    bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    bool ok = WriteGuiSheet(folder) && WriteMenuButton(folder) && WriteFileIcons(folder) &&
              WriteBackground(folder);
    if (!ok) {
        std::fprintf(stderr, "picture_tool: cannot write the pictures into %s\n", folder.c_str());
        return 1;
    }
    std::printf("picture_tool: wrote GUI.png, MenuButton.png, FileIcons.png, Background.png\n");
    return 0;
}
