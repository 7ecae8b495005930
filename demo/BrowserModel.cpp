// The file browser's model: listing, texts, sorting, walking in and out.
#include "demo/BrowserModel.h"

#include <algorithm>
#include <utility>

#include "Common/Conversions.h"
#include "Common/Cp1250.h"
#include "Common/Format.h"
#include "platform/Directory.h"

namespace dir = platform::directory;

namespace {

// Every field is zero-padded. For example, month 3 and hour 9 print as "03" and "09", and year 7
// as "0007".
std::string DateText(const dir::Entry& e) {
    if (!e.hasTime) return {};
    const platform::LocalTime& t = e.modified;
    return (Format("#-#-# #:#:#") % IntToStrZeroPad(t.year, 4) % IntToStrZeroPad(t.month, 2) %
            IntToStrZeroPad(t.day, 2) % IntToStrZeroPad(t.hour, 2) % IntToStrZeroPad(t.minute, 2) %
            IntToStrZeroPad(t.second, 2))
        .str();
}

FileEntry MakeEntry(const dir::Entry& e) {
    FileEntry entry;
    entry.isFile = !e.isFolder;
    // Only the shown name is converted. systemName keeps the file system's own spelling for
    // building paths.
    entry.name = base::Utf8ToCp1250(e.name);
    entry.systemName = e.name;
    entry.sizeText = e.isFolder ? "<DIR>" : SizeToStr(e.size);
    entry.dateText = DateText(e);
    // The marks are always four characters in r, a, h, s order. A read-only, hidden file gives
    // "r-h-".
    entry.attrText = {e.readOnly ? 'r' : '-', e.archive ? 'a' : '-', e.hidden ? 'h' : '-',
                      e.system ? 's' : '-'};
    return entry;
}

// Folders first, then by name regardless of case. Names that differ only in case (or only in
// characters shown as '?') keep one fixed order, so a listing never reshuffles on rereading.
bool ListedBefore(const FileEntry& a, const FileEntry& b) {
    if (a.isFile != b.isFile) return !a.isFile;
    // Example: "b.txt" and "B.txt" compare equal here. They differ as strings, so byte order on
    // the next line puts "B.txt" first.
    if (int c = CompareNoCase(a.name, b.name)) return c < 0;
    if (a.name != b.name) return a.name < b.name;
    return a.systemName < b.systemName;
}

std::string Join(const std::string& folder, const std::string& name) {
    // No second separator is added when the folder already ends in one.
    if (!folder.empty() && folder.back() == dir::kSeparator) return folder + name;
    return folder + dir::kSeparator + name;
}

}  // namespace

BrowserModel::BrowserModel(std::string root) {
    path.push_back(std::move(root));
    Refresh();
}

unsigned BrowserModel::GetCount() const {
    // One row is added for ".." below the root, so 3 entries give 4 rows.
    return static_cast<unsigned>(entries.size()) + FirstEntryRow();
}

const FileEntry* BrowserModel::GetItem(unsigned row) const {
    if (row < FirstEntryRow() || row >= GetCount()) return nullptr;
    // Row 0 below the root maps to nothing. Row 1 maps to entry 0.
    return &entries[row - FirstEntryRow()];
}

void BrowserModel::Refresh() {
    entries.clear();
    std::vector<dir::Entry> found;
    // A folder read only in part still shows what was read.
    dir::List(GetPath(), found);
    entries.reserve(found.size());
    for (const dir::Entry& e : found)
        entries.push_back(MakeEntry(e));
    std::sort(entries.begin(), entries.end(), ListedBefore);
}

bool BrowserModel::Enter(const std::string& systemName) {
    if (systemName.empty() || systemName == "." || systemName == ".." ||
        systemName.find(dir::kSeparator) != std::string::npos)
        return false;
    // The trail grows by one full path, built from the current one. GoUp pops it again.
    path.push_back(Join(GetPath(), systemName));
    Refresh();
    // Below the root, row 0 is the ".." row.
    selected = 0;
    return true;
}

bool BrowserModel::GoUp() {
    if (!HasParentRow()) return false;
    const std::string& top = GetPath();
    // The last component of the current path. With no separator, npos + 1 wraps to 0 and the whole
    // path is taken.
    std::string left = top.substr(top.rfind(dir::kSeparator) + 1);
    path.pop_back();
    Refresh();
    selected = gui::kNone;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].systemName == left) {
            // The row index is shifted by the ".." row when the parent is itself below the root.
            selected = static_cast<unsigned>(i) + FirstEntryRow();
            break;
        }
    return true;
}
