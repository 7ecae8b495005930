// The configuration tree: grammar over the QEN2 reader, loading with error context, lookups.
#include "Common/Config/Config.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "Common/Config/QenReader.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Stream/Stream.h"

namespace config {

namespace {

// Releases an item made by MakeItem. The pool outlives the call: the count block's allocator
// holds a reference to it until the count block itself is gone.
template <class T>
struct PoolDelete {
    detail::ItemPool* pool;
    void operator()(T* item) const noexcept {
        item->T::~T();  // made as a T, so no virtual call is needed
        pool->Deallocate(item, sizeof(T));
    }
};

// An item and its shared count, both from the tree's pool. boost::allocate_shared would put
// them in one block, but it hands its pointer out through a copy, a locked increment and
// decrement per item; two blocks from the pool take no more room and no locked operation.
template <class T, class... Args>
boost::shared_ptr<T> MakeItem(const Config::Items::allocator_type& allocator, Args&&... args) {
    detail::ItemPool* pool = allocator.Pool();
    void* memory = pool->Allocate(sizeof(T));
    T* item;
    try {
        item = new (memory) T(std::forward<Args>(args)...);
    } catch (...) {
        pool->Deallocate(memory, sizeof(T));
        throw;
    }
    // Should the count block fail, boost releases the item through the deleter.
    return boost::shared_ptr<T>(item, PoolDelete<T>{pool}, detail::PoolAllocator<T>(allocator));
}

[[noreturn]] void RaiseConversionError(const std::string& path, const char* typeName) {
    throw err::Error("Nie można odczytać danych z konfiguracji spod ściezki: \"" + path +
                         "\". Błąd konwersji na typ: " + typeName,
                     {}, 0);
}

}  // namespace

Config::~Config() {
    // Sections that only this tree holds are emptied into `pending` before they die, so each
    // destructor below finds nothing nested to release. Items shared with a caller are merely
    // let go; their owner releases them later the same way.
    std::vector<ItemPtr> pending;
    // The walk over a section's items meets nodes, counts and items in key order, a cache miss
    // each, so a section's run of pool memory (see spanBegin_) is asked for at once, while the
    // section before it is released. Nested sections find theirs inside one already asked for.
    const char* asked[2][2] = {};
    auto ask = [&asked](const Config& section) {
        for (const auto& run : asked)
            if (std::less_equal<>()(run[0], section.spanBegin_) &&
                std::less_equal<>()(section.spanEnd_, run[1]))
                return;
        if (!section.spanEnd_) return;
        for (const char* line = section.spanBegin_; line < section.spanEnd_; line += 64)
            __builtin_prefetch(line);
        asked[0][0] = asked[1][0];
        asked[0][1] = asked[1][1];
        asked[1][0] = section.spanBegin_;
        asked[1][1] = section.spanEnd_;
    };
    auto release = [&pending](Config& section) {
        Items& items = section.items_;
        std::size_t found = 0;
        for (auto it = items.begin(); found < section.sections_ && it != items.end(); ++it) {
            if (!it->second->AsSection()) continue;
            ++found;
            if (it->second.use_count() == 1) pending.push_back(std::move(it->second));
        }
        items.clear();
    };
    release(*this);
    while (!pending.empty()) {
        ItemPtr section = std::move(pending.back());
        pending.pop_back();
        Config& current = *section->AsSection();
        ask(current);
        if (!pending.empty()) ask(*pending.back()->AsSection());
        release(current);
    }
}

// Loading stays at the source lines its error context has always reported.
void Config::LoadFromString(const std::string& text) {
    try {
        try {
            qen::Reader reader(text);
            Parse(reader);
        } catch (const qen::Error& cause) {
            throw err::QEN2(cause, "Błąd podczas parsowania QEN2", ERR_POS);
        }
    } catch (err::Error& e) {
        e.Push("Nie można wczytać konfiguracji.", ERR_POS);
        throw;
    }
}

void Config::LoadFromFile(const std::string& fileName) {
    try {
        std::string text;
        LoadStringFromFile(fileName, text);
        LoadFromString(text);
    } catch (err::Error& e) {
        e.Push("Nie można wczytać konfiguracji z pliku: " + fileName, ERR_POS);
        throw;
    }
}

void Config::Add(std::string_view name, ItemPtr&& item, const char* duplicateMessage) {
    // The key is made in its node straight from the document, and the tree is descended once;
    // when the key is taken, the item found there holds the name's bytes for the message.
    auto [found, added] = items_.emplace(std::piecewise_construct, std::forward_as_tuple(name),
                                         std::forward_as_tuple(std::move(item)));
    if (!added) throw err::Error(duplicateMessage + found->first, {}, 0);
}

void Config::Parse(qen::Reader& reader) {
    using R = qen::Reader;
    // The sections being read, innermost last. An explicit stack rather than recursion, so that
    // the nesting depth of a document is bounded by memory, not by the call stack.
    std::vector<Config*> open{this};
    const Items::allocator_type pool = items_.get_allocator();
    // Names and values are seen where they stand in the document; the few that hold escapes or
    // comments are decoded into these, which keep their storage from item to item.
    std::string nameBuffer, valueBuffer;
    for (;;) {
        if (open.size() == 1) {
            if (reader.IsEnd()) return;
        } else if (reader.TrySectionEnd()) {
            // A new chunk begun meanwhile may lie anywhere: then there is no one run to name.
            Config& done = *open.back();
            const char* end = pool.Pool()->Cursor();
            auto begin = reinterpret_cast<std::uintptr_t>(done.spanBegin_);
            auto at = reinterpret_cast<std::uintptr_t>(end);
            if (at >= begin && at - begin <= kLargestSpan) done.spanEnd_ = end;
            open.pop_back();
            continue;
        }
        Config& section = *open.back();

        std::string_view name;
        reader.ReadElement(name, nameBuffer);
        reader.Expect(R::kNoSeparator);

        if (reader.TryEquals()) {
            reader.Expect(R::kNoSeparator);
            if (!reader.AtSectionStart()) {
                std::string_view value;
                reader.ReadElement(value, valueBuffer);
                reader.Expect(R::kNoSeparator);
                // Made empty and filled in place: the text is copied once, not moved twice more.
                auto item = MakeItem<Value>(pool, std::string());
                item->data.assign(value);
                section.Add(name, std::move(item), "Nie można dodać wartości o kluczu: ");
                continue;
            }
            reader.ReadSectionStart();
            reader.Expect(R::kNoSeparator);
            if (reader.AtSectionStart()) {
                reader.ReadSectionStart();
                reader.Expect(R::kNoSeparator);
                std::string text;
                reader.ReadText(text);
                reader.ReadSectionEnd();
                reader.ReadSectionEnd();
                section.Add(name, MakeItem<Text>(pool, std::move(text)),
                            "Nie można dodać tekstu o kluczu: ");
                continue;
            }
            auto made = MakeItem<List>(pool);
            std::vector<std::string>& elements = made->items;
            section.Add(name, std::move(made), "Nie można dodać wektora o kluczu: ");
            while (!reader.TrySectionEnd()) {
                std::string_view element;
                reader.ReadElement(element, valueBuffer);
                // Lists are short: room for a few spares the first reallocations.
                if (elements.empty()) elements.reserve(4);
                elements.emplace_back(element);
            }
            continue;
        }

        reader.Expect(R::kNoSeparator);
        reader.ReadSectionStart();
        reader.Expect(R::kNoSeparator);
        auto made = MakeItem<Config>(pool, pool);
        Config* sub = made.get();
        section.Add(name, std::move(made), "Nie można dodać podkonfiguracji o kluczu: ");
        ++section.sections_;
        sub->spanBegin_ = pool.Pool()->Cursor();
        open.push_back(sub);
    }
}

Config::ItemPtr Config::GetItem(const std::string& path) const {
    // Walks down one section per '/', without recursion or copies of the path's parts.
    const Config* section = this;
    std::string_view rest = path;
    for (;;) {
        std::size_t slash = rest.find('/');
        auto it = section->items_.find(rest.substr(0, slash));
        if (it == section->items_.end()) return ItemPtr();
        if (slash == std::string_view::npos) return it->second;
        section = dynamic_cast<const Config*>(it->second.get());
        if (!section) return ItemPtr();
        rest.remove_prefix(slash + 1);
    }
}

bool Config::GetData(const std::string& path, std::string& out) const {
    ItemPtr item = GetItem(path);
    auto* data = dynamic_cast<const DataItem*>(item.get());
    if (!data) return false;
    out = data->data;
    return true;
}

void Config::MustGetData(const std::string& path, std::string& out) const {
    if (!GetData(path, out))
        throw err::Error("Nie można odczytać z konfiguracji danych elementu o ścieżce: " + path, {},
                         0);
}

void Config::MustGetDataEx(const std::string& path, std::uint32_t& out) const {
    std::string text;
    MustGetData(path, text);
    if (StrToUint(text, out, 10) != 0) RaiseConversionError(path, "unsigned int");
}

void Config::MustGetDataEx(const std::string& path, bool& out) const {
    std::string text;
    MustGetData(path, text);
    if (!StrToBool(text, out)) RaiseConversionError(path, "bool");
}

}  // namespace config
