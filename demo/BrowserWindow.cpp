// The file browser window and its list.
//
// [List: construction and input] [List: drawing] [Window]
#include "demo/BrowserWindow.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"
#include "platform/Directory.h"
#include "platform/WindowSystem.h"

namespace {

constexpr unsigned kTextFlags = res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE;

// Clips to the column from left to right so long text is cut at the column edge. The text is
// centred vertically in the row.
void DrawClippedText(float left, float right, const math::RECTF& row, const std::string& text,
                     float x) {
    if (text.empty()) return;
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.PushClip(math::RECTF(left, row.top, right, row.bottom));
    canvas.DrawText_(x, (row.top + row.bottom) / 2, text, 0, static_cast<unsigned>(text.size()),
                     gui::style::kTextSize, kTextFlags, gui::style::kNoWrap);
    canvas.PopClip();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [List: construction and input]

BrowserList::BrowserList(gui::CompositeControl* parent, const std::string& root)
    : List(parent),
      model(root),
      // Looked up once: a data folder without the icons fails when the window opens, not in
      // the middle of a frame.
      icons(gfx2d::GetSpriteRepository().MustGetSprite("FileIcons")) {
    // Points the list at its own member model, which lives exactly as long as the list.
    Model = &model;
    OnItemDoubleClick.Bind(this, &BrowserList::OnDoubleClick);
    OnEnterKey.Bind(this, &BrowserList::OnEnter);
    // Lays out the initial folder's rows.
    UpdateLayout();
}

void BrowserList::Open(unsigned row) {
    // Rows past the end are ignored.
    if (row >= model.GetCount()) return;
    bool moved = false;
    if (model.IsParentRow(row)) {
        moved = model.GoUp();
    } else if (const FileEntry* entry = model.GetItem(row); entry && !entry->isFile) {
        moved = model.Enter(entry->systemName);
    }
    if (moved) ShowNewFolder();
}

bool BrowserList::OnKeyDown(std::uint32_t key) {
    // Only Backspace is taken over. Every other key goes to the base list.
    if (key != platform::VK_BACK) return List::OnKeyDown(key);
    if (model.GoUp()) ShowNewFolder();
    // Backspace is reported handled even at the root, where nothing moves.
    return true;
}

void BrowserList::ShowNewFolder() {
    UpdateLayout();
    unsigned selected = model.GetSelected();
    // When GoUp finds the left folder gone, or the selection is otherwise not below the row count,
    // row 0 is scrolled into view instead.
    EnsureVisible(selected < model.GetCount() ? selected : 0);
}

// ---------------------------------------------------------------------------------------------
// [List: drawing]

void BrowserList::DrawBackground() {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(gui::GuiSprite);
    canvas.SetColor(gui::style::kWhite);
    canvas.DrawRect(LocalRect, gui::style::kPanel);
}

void BrowserList::DrawHeader(const math::RECTF& rect) {
    static const char* const kTitles[] = {"Nazwa", "Rozmiar", "Data modyfikacji", "Atrybuty"};
    // Five edges bound the four columns. Column i runs from edges[i] to edges[i + 1], and the last
    // ends at the header's right edge.
    const float edges[] = {rect.left, rect.left + kSizeX, rect.left + kDateX, rect.left + kAttrX,
                           rect.right};
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(gui::GuiSprite);
    canvas.SetFont(gui::GuiFont);
    canvas.SetColor(gui::style::kWhite);
    for (int i = 0; i < 4; ++i)
        canvas.DrawRect(math::RECTF(edges[i], rect.top, edges[i + 1], rect.bottom),
                        gui::style::kRaised);
    for (int i = 0; i < 4; ++i)
        DrawClippedText(edges[i], edges[i + 1], rect, kTitles[i], edges[i] + kIndent);
}

void BrowserList::BeginPass(unsigned pass) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetColor(gui::style::kWhite);
    // Pass 0 draws the row backgrounds, pass 1 the icons, and any later pass the text. DrawCell
    // relies on the sprite and font set here for the same pass.
    switch (pass) {
        case 0:
            canvas.SetSprite(nullptr);  // plain filled rectangles
            break;
        case 1:
            canvas.SetSprite(icons);
            break;
        default:
            canvas.SetSprite(gui::GuiSprite);
            canvas.SetFont(gui::GuiFont);
            break;
    }
}

void BrowserList::DrawCell(unsigned pass, const math::RECTF& rect, unsigned row) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    bool selected = row == model.GetSelected();
    const FileEntry* entry = model.GetItem(row);  // null for ".."
    float middle = (rect.top + rect.bottom) / 2;
    if (pass == 0) {
        // The selected row takes its own colour. Other rows alternate by parity, so row 3 gets
        // kOddRow and row 4 gets kEvenRow.
        canvas.SetColor(selected ? kSelectedRow : row % 2 ? kOddRow : kEvenRow);
        canvas.DrawRect(rect, gui::style::kSolid);
    } else if (pass == 1) {
        // A null entry is the ".." row and gets the parent icon.
        std::uint32_t icon = !entry ? kParentIcon : entry->isFile ? kFileIcon : kFolderIcon;
        float x = rect.left + kNameX / 2;
        // A 16 × 16 icon centred in the first kNameX pixels of the row.
        canvas.DrawRect(math::RECTF(x - 8, middle - 8, x + 8, middle + 8), icon);
    } else {
        float x = rect.left;
        canvas.SetColor(gui::style::kWhite);
        // The ".." row shows only its name. The other columns are drawn only for real entries.
        DrawClippedText(x + kNameX, x + kSizeX, rect, entry ? entry->name : "..", x + kNameX);
        if (entry) {
            // Indented like the header titles above them; the last column ends where the
            // header's does, at the scroll bar.
            DrawClippedText(x + kSizeX, x + kDateX, rect, entry->sizeText, x + kSizeX + kIndent);
            DrawClippedText(x + kDateX, x + kAttrX, rect, entry->dateText, x + kDateX + kIndent);
            DrawClippedText(x + kAttrX, rect.right, rect, entry->attrText, x + kAttrX + kIndent);
        }
        // The focus frame is drawn only on the selected row, and only while the list has focus.
        if (selected && IsFocused()) {
            canvas.SetColor(gui::style::kWhite);
            canvas.DrawRect(rect, gui::style::kFocusFrame);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// [Window]

BrowserWindow::BrowserWindow(const math::RECTF& rect, const std::string& root)
    : Window(rect, "Przeglądarka plików") {
    // Created as a child of the window with the given root.
    list = new BrowserList(this, root);
    OnRectChange();
}

BrowserWindow::BrowserWindow(const math::RECTF& rect)
    : BrowserWindow(rect, platform::directory::kRoot) {}

void BrowserWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    // The list fills the whole client area.
    list->SetRect(math::RECTF(0, 0, client.Width(), client.Height()));
}
