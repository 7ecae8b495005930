// libFuzzer target for the configuration tree: any input either loads or raises err::Error (never
// another exception, never a crash), and whatever was loaded, even before an error, answers
// lookups consistently.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Common/Config/Config.h"
#include "Common/Error.h"

namespace {

[[noreturn]] void Violated(const char* what, const std::string& path) {
    std::fprintf(stderr, "config::Config broke a promise: %s (path \"%s\")\n", what, path.c_str());
    std::abort();
}

// Walks the whole tree without recursion (a document may nest deeply) and checks that every
// item reachable by a path is found there, with GetData true exactly for values and texts.
void Walk(const config::Config& root) {
    std::vector<std::pair<const config::Config*, std::string>> pending{{&root, ""}};
    while (!pending.empty()) {
        auto [section, prefix] = std::move(pending.back());
        pending.pop_back();
        for (const auto& [key, item] : section->GetItems()) {
            if (!item) Violated("an empty item in a section", prefix + key);
            // A key holding '/' (possible through a quoted name) cannot be reached by a path.
            if (key.find('/') != std::string::npos) continue;
            std::string path = prefix + key;
            if (root.GetItem(path) != item) Violated("GetItem found another item", path);
            std::string data;
            auto* dataItem = dynamic_cast<const config::DataItem*>(item.get());
            if (root.GetData(path, data) != (dataItem != nullptr))
                Violated("GetData disagrees with the item's class", path);
            if (dataItem && data != dataItem->data) Violated("GetData gave other text", path);
            if (dataItem) {
                std::uint32_t number;
                bool flag;
                try {
                    root.MustGetDataEx(path, number);
                } catch (const err::Error&) {
                }
                try {
                    root.MustGetDataEx(path, flag);
                } catch (const err::Error&) {
                }
            }
            if (auto* sub = dynamic_cast<const config::Config*>(item.get()))
                pending.emplace_back(sub, path + "/");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    config::Config tree;
    try {
        tree.LoadFromString(text);
    } catch (const err::Error& e) {
        std::string message;
        e.GetMessage(message, "  ", "\n");
        if (e.GetMessages().size() < 2 || message.empty())
            Violated("a loading error without its context line", "");
    }
    Walk(tree);

    // Lookups of arbitrary paths taken from the input itself.
    std::string out;
    for (std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{8}, size}) {
        if (length > size) break;
        std::string path = text.substr(size - length);
        bool found = tree.GetData(path, out);
        try {
            tree.MustGetData(path, out);
            if (!found) Violated("MustGetData found what GetData did not", path);
        } catch (const err::Error&) {
            if (found) Violated("MustGetData missed what GetData found", path);
        }
    }
    return 0;
}
