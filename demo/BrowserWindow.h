// The file browser: a window holding one four-column list (icon and name, size, date,
// attributes) over the local file system. Double click or Enter on a folder walks into it, on
// ".." (or Backspace anywhere) back out; files are only shown.
#pragma once

#include <cstdint>
#include <string>

#include "client/Gui/List.h"
#include "client/Gui/Window.h"
#include "demo/BrowserModel.h"

namespace gfx2d {
class Sprite;
}

class BrowserList : public gui::List {
public:
    // Column edges, from the left of a row: the icon, then the name, size, date and
    // attributes; the attributes run to the scroll bar. Titles and texts stand kIndent in
    // from their column's edge, except the name, which follows the icon.
    static constexpr float kNameX = 24;
    static constexpr float kSizeX = 224;
    static constexpr float kDateX = 294;
    static constexpr float kAttrX = 424;
    static constexpr float kIndent = 4;

    static constexpr std::uint32_t kSelectedRow = 0xFF85A0E9;
    static constexpr std::uint32_t kOddRow = 0xFF4D80B4;
    static constexpr std::uint32_t kEvenRow = 0xFF3D70A4;

    // Elements of the sprite "FileIcons".
    static constexpr std::uint32_t kParentIcon = 0;
    static constexpr std::uint32_t kFolderIcon = 1;
    static constexpr std::uint32_t kFileIcon = 2;

    BrowserList(gui::CompositeControl* parent, const std::string& root);

    BrowserModel& GetBrowserModel() { return model; }
    // Acts on a row as a double click does: ".." goes up, a folder is entered, anything else
    // (a file, a row past the end) does nothing.
    void Open(unsigned row);
    // Rows are drawn by the passes; a list of files never stands in a combo box.
    void DrawItem(const math::RECTF&, unsigned) override {}

protected:
    float GetMargin() override { return 2; }
    float GetHeaderHeight() override { return 22; }
    float GetScrollBarWidth() override { return 24; }
    float GetItemHeight() override { return 24; }
    void BeginDraw() override {}
    void EndDraw() override {}
    // Row backgrounds, then icons, then texts: each pass keeps to one texture.
    unsigned GetPassCount() override { return 3; }
    void DrawBackground() override;
    void DrawHeader(const math::RECTF& rect) override;
    void BeginPass(unsigned pass) override;
    void EndPass(unsigned) override {}
    void DrawCell(unsigned pass, const math::RECTF& rect, unsigned row) override;
    bool OnKeyDown(std::uint32_t key) override;

private:
    void OnDoubleClick(gui::List*, const math::VEC2&, unsigned row) { Open(row); }
    void OnEnter(gui::List*) { Open(model.GetSelected()); }
    // After the folder changed: a new scroll range, and the selection in view. A listing with
    // nothing selected is shown from its top.
    void ShowNewFolder();

    BrowserModel model;
    gfx2d::Sprite* icons;
};

class BrowserWindow : public gui::Window {
public:
    // Browses from `root`, the bottom of the path (the application starts at the file
    // system's root).
    BrowserWindow(const math::RECTF& rect, const std::string& root);
    explicit BrowserWindow(const math::RECTF& rect);

    BrowserList* GetList() const { return list; }

protected:
    void OnRectChange() override;

private:
    BrowserList* list;
};
