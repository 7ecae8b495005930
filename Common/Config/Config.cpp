// The configuration tree: grammar over the QEN2 reader, loading with error context, lookups.
#include "Common/Config/Config.h"

#include <boost/make_shared.hpp>
#include <string_view>
#include <vector>

#include "Common/Config/QenReader.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Stream/Stream.h"

namespace config {

Config::~Config() {
    // Sections that only this tree holds are emptied into `pending` before they die, so each
    // destructor below finds nothing nested to release. Items shared with a caller are merely
    // let go; their owner releases them later the same way.
    std::vector<ItemPtr> pending;
    auto release = [&pending](Items& items) {
        for (auto& entry : items)
            if (entry.second.use_count() == 1 && entry.second->AsSection())
                pending.push_back(std::move(entry.second));
        items.clear();
    };
    release(items_);
    while (!pending.empty()) {
        ItemPtr section = std::move(pending.back());
        pending.pop_back();
        release(section->AsSection()->items_);
    }
}

void Config::Add(std::string&& name, ItemPtr item, const char* duplicateMessage) {
    // try_emplace leaves `name` alone when the key is taken, so the message can still use it.
    if (!items_.try_emplace(std::move(name), std::move(item)).second)
        throw err::Error(duplicateMessage + name, {}, 0);
}

void Config::Parse(qen::Reader& reader) {
    using R = qen::Reader;
    // The sections being read, innermost last. An explicit stack rather than recursion, so that
    // the nesting depth of a document is bounded by memory, not by the call stack.
    std::vector<Config*> open{this};
    const Items::allocator_type pool = items_.get_allocator();
    for (;;) {
        if (open.size() == 1) {
            if (reader.IsEnd()) return;
        } else if (reader.TrySectionEnd()) {
            open.pop_back();
            continue;
        }
        Config& section = *open.back();

        std::string name;
        reader.ReadElement(name);
        reader.Expect(R::kNoSeparator);

        if (reader.TryEquals()) {
            reader.Expect(R::kNoSeparator);
            if (!reader.AtSectionStart()) {
                std::string value;
                reader.ReadElement(value);
                reader.Expect(R::kNoSeparator);
                section.Add(std::move(name), boost::allocate_shared<Value>(pool, std::move(value)),
                            "Nie można dodać wartości o kluczu: ");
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
                section.Add(std::move(name), boost::allocate_shared<Text>(pool, std::move(text)),
                            "Nie można dodać tekstu o kluczu: ");
                continue;
            }
            auto list = boost::allocate_shared<List>(pool);
            section.Add(std::move(name), list, "Nie można dodać wektora o kluczu: ");
            while (!reader.TrySectionEnd()) {
                std::string element;
                reader.ReadElement(element);
                list->items.push_back(std::move(element));
            }
            continue;
        }

        reader.Expect(R::kNoSeparator);
        reader.ReadSectionStart();
        reader.Expect(R::kNoSeparator);
        auto sub = boost::allocate_shared<Config>(pool, pool);
        section.Add(std::move(name), sub, "Nie można dodać podkonfiguracji o kluczu: ");
        open.push_back(sub.get());
    }
}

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

Config::ItemPtr Config::GetItem(const std::string& path) const {
    // Walks down one section per '/', without recursion or copies of the rest of the path.
    const Config* section = this;
    std::string_view rest = path;
    for (;;) {
        std::size_t slash = rest.find('/');
        auto it = section->items_.find(std::string(rest.substr(0, slash)));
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

namespace {

[[noreturn]] void RaiseConversionError(const std::string& path, const char* typeName) {
    throw err::Error("Nie można odczytać danych z konfiguracji spod ściezki: \"" + path +
                         "\". Błąd konwersji na typ: " + typeName,
                     {}, 0);
}

}  // namespace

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
