// The file browser's data: the entries of the current folder, sorted and turned into the texts
// the list shows, and the trail of folders walked into from the root. Folders are read only
// when they are entered or left; nothing is watched.
#pragma once

#include <string>
#include <vector>

#include "client/Gui/ListModel.h"

struct FileEntry {
    bool isFile = true;  // false for a folder
    // Shown in the list: code page 1250, '?' for every character the code page lacks.
    std::string name;
    // As the file system spells it. Paths are built from this, since the shown name of a file
    // called "☃" no longer leads to it.
    std::string systemName;
    std::string sizeText;  // "<DIR>" for a folder
    std::string dateText;  // "YYYY-MM-DD hh:mm:ss" local time; empty when the system cannot tell
    std::string attrText;  // "rahs" with '-' for each mark that is not set
};

class BrowserModel final : public gui::IListModel {
public:
    // Starts in `root` (the bottom of the trail: no ".." row there) and lists it.
    explicit BrowserModel(std::string root);

    // Below the root, row 0 is ".." (go up) and row i is entry i - 1; at the root row i is
    // entry i.
    unsigned GetCount() const override;
    unsigned GetSelected() const override { return selected; }
    void SetSelected(unsigned index) override { selected = index; }
    // The entry of a row; null for the ".." row and for rows past the end.
    const FileEntry* GetItem(unsigned row) const;
    bool HasParentRow() const { return path.size() > 1; }
    bool IsParentRow(unsigned row) const { return row == 0 && HasParentRow(); }

    // Reads the current folder again. One that cannot be read lists nothing.
    void Refresh();
    // Walks into the folder of that name (as the file system spells it) in the current one and
    // selects the ".." row. A name that is not one entry of a folder ("", ".", "..", or with a
    // separator in it) is refused: false, nothing changes.
    bool Enter(const std::string& systemName);
    // Back to the parent folder, selecting the folder just left (nothing when it is gone).
    // False at the root, where nothing changes.
    bool GoUp();

    // The folder shown, as the file system spells it.
    const std::string& GetPath() const { return path.back(); }
    const std::vector<FileEntry>& GetEntries() const { return entries; }

private:
    unsigned FirstEntryRow() const { return HasParentRow() ? 1 : 0; }

    std::vector<FileEntry> entries;
    unsigned selected = gui::kNone;
    // Full paths from the root to the current folder, which is the last.
    std::vector<std::string> path;
};
