// The configuration tree: grammar over the QEN2 reader, loading with error context, lookups.
#include "Common/Config/Config.h"

#include "Common/Config/QenReader.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Stream/Stream.h"

namespace config {

void Config::Add(const std::string& name, ItemPtr item, const char* duplicateMessage) {
    if (!items_.emplace(name, std::move(item)).second)
        throw err::Error(duplicateMessage + name, {}, 0);
}

void Config::Parse(qen::Reader& reader, bool nested) {
    using R = qen::Reader;
    for (;;) {
        if (nested ? reader.TrySectionEnd() : reader.IsEnd()) return;

        std::string name;
        reader.ReadElement(name);
        reader.Expect(R::kNoSeparator);

        if (reader.TryEquals()) {
            reader.Expect(R::kNoSeparator);
            if (!reader.AtSectionStart()) {
                std::string value;
                reader.ReadElement(value);
                reader.Expect(R::kNoSeparator);
                Add(name, ItemPtr(new Value(std::move(value))), "Nie można dodać wartości o kluczu: ");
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
                Add(name, ItemPtr(new Text(std::move(text))), "Nie można dodać tekstu o kluczu: ");
                continue;
            }
            auto list = boost::shared_ptr<List>(new List);
            Add(name, list, "Nie można dodać wektora o kluczu: ");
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
        auto section = boost::shared_ptr<Config>(new Config);
        Add(name, section, "Nie można dodać podkonfiguracji o kluczu: ");
        section->Parse(reader, true);
    }
}

void Config::LoadFromString(const std::string& text) {
    try {
        try {
            qen::Reader reader(text);
            Parse(reader, false);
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
    std::size_t slash = path.find('/');
    if (slash == std::string::npos) {
        auto it = items_.find(path);
        return it == items_.end() ? ItemPtr() : it->second;
    }
    auto it = items_.find(path.substr(0, slash));
    if (it == items_.end()) return ItemPtr();
    auto* section = dynamic_cast<const Config*>(it->second.get());
    return section ? section->GetItem(path.substr(slash + 1)) : ItemPtr();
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
        throw err::Error("Nie można odczytać z konfiguracji danych elementu o ścieżce: " + path, {}, 0);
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
