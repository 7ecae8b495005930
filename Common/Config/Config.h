// The configuration tree read from a QEN2 document: values, text blocks, lists and nested
// sections, looked up by '/'-separated paths with typed reads.
//
//   name = value          name = {{ raw text }}      name = { a b, c; d }      name { items }
#pragma once

#include <bit>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Config/ItemPool.h"

namespace qen {
class Reader;
}

namespace config {

class Config;

namespace detail {

// Keys in bytewise order (bytes unsigned, a prefix first), as std::string compares them, but
// inline and eight bytes at a step: keys are short, and a call to memcmp per step of a tree
// descent cost more than the comparison. Also compares with string_views, so lookups need no
// string made.
struct KeyOrder {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        std::size_t at = 0;
        if constexpr (std::endian::native == std::endian::little) {
            for (; at + 8 <= common; at += 8) {
                std::uint64_t x, y;
                std::memcpy(&x, a.data() + at, 8);
                std::memcpy(&y, b.data() + at, 8);
                if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y);
            }
        }
        for (; at < common; ++at)
            if (a[at] != b[at])
                return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
        return a.size() < b.size();
    }
};

}  // namespace detail

class Item {
public:
    virtual ~Item() = default;
    // The item as a section, or null: what releasing a tree asks of every item it holds.
    virtual Config* AsSection() noexcept { return nullptr; }
};

class DataItem : public Item {
public:
    explicit DataItem(std::string data) : data(std::move(data)) {}
    std::string data;
};

class Value : public DataItem {
public:
    using DataItem::DataItem;
};

class Text : public DataItem {
public:
    using DataItem::DataItem;
};

class List : public Item {
public:
    std::vector<std::string> items;
};

class Config : public Item {
public:
    using ItemPtr = boost::shared_ptr<Item>;
    // Keys ordered bytewise, unique and case-sensitive. A tree's nodes and items share one pool.
    using Items = std::map<std::string, ItemPtr, detail::KeyOrder,
                           detail::PoolAllocator<std::pair<const std::string, ItemPtr>>>;

    Config() : items_(Items::allocator_type(detail::ItemPool::Create())) {}
    // An empty section whose items come from the same pool as those of `allocator`'s tree.
    explicit Config(const Items::allocator_type& allocator) : items_(allocator) {}
    Config(const Config&) = default;
    Config& operator=(const Config&) = default;
    // Releases nested sections level by level: a deeply nested document must not recurse.
    ~Config() override;
    Config* AsSection() noexcept override { return this; }

    // Adds the document's items to this section. Items added before an error stay.
    void LoadFromFile(const std::string& fileName);
    void LoadFromString(const std::string& text);

    // Empty when there is no item at `path` ("section/sub/key").
    ItemPtr GetItem(const std::string& path) const;
    // The text of a value or text block at `path`; false for anything else.
    bool GetData(const std::string& path, std::string& out) const;
    void MustGetData(const std::string& path, std::string& out) const;
    void MustGetDataEx(const std::string& path, std::string& out) const { MustGetData(path, out); }
    void MustGetDataEx(const std::string& path, std::uint32_t& out) const;
    void MustGetDataEx(const std::string& path, bool& out) const;

    const Items& GetItems() const { return items_; }

private:
    void Parse(qen::Reader& reader);
    void Add(std::string_view name, ItemPtr&& item, const char* duplicateMessage);

    Items items_;
    // How many of the items are sections: without any, releasing needs no walk to find them.
    std::size_t sections_ = 0;
    // The pool memory the section's content was read into, nested sections' content included,
    // when it is one run of no more than kLargestSpan bytes; else empty. Only a hint for
    // releasing the section: the whole run is asked for at once instead of line by line as the
    // walk over the items reaches it.
    static constexpr std::size_t kLargestSpan = 64 * 1024;
    const char* spanBegin_ = nullptr;
    const char* spanEnd_ = nullptr;
};

}  // namespace config
