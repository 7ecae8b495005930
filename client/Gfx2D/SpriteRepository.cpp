// The sprite repository and the sprite document reader.
//
//   Name { effect E texture T
//          [matrix { columns width height [spacingX spacingY [startX startY]] }]
//          [rects { index { left = L top = T right = R|width = W bottom = B|height = H } ... }]
//          [complex { index { center = piece [part = piece ...] } ... }] }
#include <charconv>
#include <limits>
#include <memory>

#include "Common/Config/QenReader.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Stream/Stream.h"
#include "client/Gfx2D/Sprite.h"

namespace gfx2d {

namespace {

// Element tables are vectors indexed directly: a document must not be able to ask for gigabytes.
constexpr std::uint32_t kMaxElementIndex = 65535;

// Parses one element as a base-10 unsigned number with StrToUint. A non-zero result raises the
// given error at the reader's position.
std::uint32_t ReadUint(qen::Reader& reader, const char* error) {
    std::string text;
    reader.ReadElement(text);
    std::uint32_t value = 0;
    if (StrToUint(text, value, 10) != 0) reader.RaiseError(error);
    return value;
}

// The same as ReadUint, for a signed 32-bit value parsed with StrToInt.
std::int32_t ReadIntValue(qen::Reader& reader, const char* error) {
    std::string text;
    reader.ReadElement(text);
    std::int32_t value = 0;
    if (StrToInt(text, value) != 0) reader.RaiseError(error);
    return value;
}

// An edge given by its distance from the opposite one: the sum must be a coordinate too.
std::int32_t Sum(qen::Reader& reader, std::int32_t start, std::int32_t size, const char* error) {
    // Adding in 64 bits keeps start + size from overflowing before the range check. Example: left
    // 2147483000 with width 1000 gives 2147484000, which is above the int32 maximum, so the error
    // is raised.
    std::int64_t end = std::int64_t{start} + size;
    if (end < std::numeric_limits<std::int32_t>::min() ||
        end > std::numeric_limits<std::int32_t>::max())
        reader.RaiseError(error);
    return static_cast<std::int32_t>(end);
}

// The longest leading decimal number (0 when there is none), as atof reads it; a trailing '%'
// makes it a fraction of the reference length, stored negative.
float ReadSize(qen::Reader& reader) {
    // Spaces and tabs are skipped and the sign is taken by hand, because from_chars accepts no
    // leading '+'. When no number follows, from_chars leaves value at 0. The '%' test looks only
    // at the last character. Example: "50%" parses 50 and is stored as -0.5; "12.5" stays 12.5.
    std::string text;
    reader.ReadElement(text);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (negative) value = -value;
    if (!text.empty() && text.back() == '%') value = -(value * 0.01);
    return static_cast<float>(value);
}

// Collects transform words and ORs in their flags. The first other word, or the end, stops the
// loop. That word is put back by restoring the saved state, so the caller reads it next. Example:
// "CW V left = ..." gives TRANSFORM_CW | TRANSFORM_V and leaves "left" unread.
std::uint32_t ReadTransform(qen::Reader& reader) {
    std::uint32_t flags = 0;
    for (;;) {
        qen::Reader::State saved = reader.GetState();
        std::string word;
        if (!reader.TryReadElement(word)) break;
        if (word == "CW")
            flags |= TRANSFORM_CW;
        else if (word == "CCW")
            flags |= TRANSFORM_CCW;
        else if (word == "UD")
            flags |= TRANSFORM_UD;
        else if (word == "H")
            flags |= TRANSFORM_H;
        else if (word == "V")
            flags |= TRANSFORM_V;
        else {
            reader.SetState(saved);
            break;
        }
    }
    return flags;
}

// Columns, width and height are required. Each optional pair is read only when a peek finds
// another element: the state is then restored and the element parsed as a number. Fields that are
// not given keep their current values.
void ReadMatrix(qen::Reader& reader, Sprite& sprite) {
    reader.ReadSectionStart();
    sprite.columns = ReadUint(reader, "Błędna liczba kolumn");
    sprite.elementWidth = ReadUint(reader, "Błędna szerokość elementu");
    sprite.elementHeight = ReadUint(reader, "Błędna wysokość elementu");
    std::string text;
    qen::Reader::State saved = reader.GetState();
    if (reader.TryReadElement(text)) {
        reader.SetState(saved);
        sprite.spacingX = ReadUint(reader, "Błędny odstęp X");
        sprite.spacingY = ReadUint(reader, "Błędny odstęp Y");
        saved = reader.GetState();
        if (reader.TryReadElement(text)) {
            reader.SetState(saved);
            sprite.startX = ReadUint(reader, "Błędny start X");
            sprite.startY = ReadUint(reader, "Błędny start Y");
        }
    }
    reader.ReadSectionEnd();
    sprite.isMatrix = true;
}

void ExpectName(qen::Reader& reader, const char* name, const char* error) {
    std::string text;
    reader.ReadElement(text);
    if (text != name) reader.RaiseError(error);
    reader.ReadEquals();
}

// Entries run until the closing brace. Each index is capped at kMaxElementIndex, so the table
// holds at most 65536 rectangles. A repeated index overwrites the earlier rectangle.
void ReadRects(qen::Reader& reader, Sprite& sprite) {
    sprite.isMatrix = false;
    reader.ReadSectionStart();
    while (!reader.TrySectionEnd()) {
        std::uint32_t index = ReadUint(reader, "Błędny indeks elementu");
        if (index > kMaxElementIndex) reader.RaiseError("Błędny indeks elementu");
        reader.ReadSectionStart();
        Rect rect;
        ExpectName(reader, "left", "Oczekiwano: left");
        rect.left = ReadIntValue(reader, "Błędna wartość left");
        ExpectName(reader, "top", "Oczekiwano: top");
        rect.top = ReadIntValue(reader, "Błędna wartość top");
        std::string name;
        reader.ReadElement(name);
        if (name == "right") {
            reader.ReadEquals();
            rect.right = ReadIntValue(reader, "Błędna wartość right");
        } else if (name == "width") {
            reader.ReadEquals();
            rect.right = Sum(reader, rect.left, ReadIntValue(reader, "Błędna wartość width"),
                             "Błędna wartość width");
        } else {
            reader.RaiseError("Oczekiwano \"right\" lub \"width\"");
        }
        reader.ReadElement(name);
        if (name == "bottom" || name == "height") {
            reader.ReadEquals();
            std::int32_t value = ReadIntValue(reader, "Błędna wartość bottom");
            rect.bottom =
                name == "bottom" ? value : Sum(reader, rect.top, value, "Błędna wartość bottom");
        } else {
            reader.RaiseError("Oczekiwano \"bottom\" lub \"height\"");
        }
        reader.ReadSectionEnd();
        // Resizing fills any gaps with all-zero rectangles. Such an index still counts as an
        // element, because WorkOutElementCoords accepts any index below rects.size().
        if (index >= sprite.rects.size()) sprite.rects.resize(static_cast<std::size_t>(index) + 1);
        sprite.rects[index] = rect;
    }
}

// Center comes first, with two sizes and its transforms. Edges and corners follow in any order;
// corners take no sizes. A repeated part overwrites the earlier one, and parts never named stay
// ELEMENT_NONE. Index gaps get default elements whose parts are all ELEMENT_NONE.
void ReadComplex(qen::Reader& reader, Sprite& sprite) {
    reader.ReadSectionStart();
    while (!reader.TrySectionEnd()) {
        std::uint32_t index = ReadUint(reader, "Błędny indeks elementu złożonego");
        if (index > kMaxElementIndex) reader.RaiseError("Błędny indeks elementu złożonego");
        reader.ReadSectionStart();
        ComplexElement element;
        std::string name;
        reader.ReadElement(name);
        if (name != "center") reader.RaiseError("Oczekiwano: center");
        reader.ReadEquals();
        element.center = ReadUint(reader, "Błędny indeks");
        element.centerSizeX = ReadSize(reader);
        element.centerSizeY = ReadSize(reader);
        element.centerFlags = ReadTransform(reader);
        while (!reader.TrySectionEnd()) {
            reader.ReadElement(name);
            static const char* const kEdges[] = {"left", "right", "top", "bottom"};
            static const char* const kCorners[] = {"left_top", "right_top", "left_bottom",
                                                   "right_bottom"};
            int edge = -1, corner = -1;
            // Edge names and corner names never overlap, so at most one of edge and corner is set.
            for (int i = 0; i < 4; ++i) {
                if (name == kEdges[i]) edge = i;
                if (name == kCorners[i]) corner = i;
            }
            if (edge < 0 && corner < 0) reader.RaiseError("Błąd składni: " + name);
            reader.ReadEquals();
            if (edge >= 0) {
                element.edges[edge] = ReadUint(reader, "Błędny indeks");
                element.edgeSizeX[edge] = ReadSize(reader);
                element.edgeSizeY[edge] = ReadSize(reader);
                element.edgeFlags[edge] = ReadTransform(reader);
            } else {
                element.corners[corner] = ReadUint(reader, "Błędny indeks");
                element.cornerFlags[corner] = ReadTransform(reader);
            }
        }
        if (index >= sprite.complexElements.size())
            sprite.complexElements.resize(static_cast<std::size_t>(index) + 1);
        sprite.complexElements[index] = element;
    }
}

// "effect" and "texture" are required in that order. The Sprite is made at once, so a missing
// resource fails here. After that comes at most one of matrix or rects, then an optional complex
// section. A sprite with neither matrix nor rects keeps isMatrix with 0 columns, so it has no
// plain elements.
std::unique_ptr<Sprite> ReadSprite(qen::Reader& reader) {
    std::string word, effectName, textureName;
    reader.ReadElement(word);
    if (word != "effect") reader.RaiseError("Oczekiwano: effect");
    reader.ReadElement(effectName);
    reader.ReadElement(word);
    if (word != "texture") reader.RaiseError("Oczekiwano: texture");
    reader.ReadElement(textureName);
    auto sprite = std::make_unique<Sprite>(textureName, effectName);

    bool found = reader.TryReadElement(word);
    if (found && word == "matrix") {
        ReadMatrix(reader, *sprite);
        found = reader.TryReadElement(word);
    } else if (found && word == "rects") {
        ReadRects(reader, *sprite);
        found = reader.TryReadElement(word);
    } else if (found && word != "complex") {
        found = reader.TryReadElement(word);  // an unknown word is passed over
    }
    if (found && word == "complex") ReadComplex(reader, *sprite);
    // Consumes the sprite's closing brace when it is there.
    reader.TrySectionEnd();
    return sprite;
}

}  // namespace

// Ownership is taken before the insert. On a taken name, owned goes out of scope as the error is
// raised, and that destroys the sprite.
void SpriteRepository::AddSprite(Sprite* sprite, const std::string& name) {
    boost::shared_ptr<Sprite> owned(sprite);
    if (!sprites_.emplace(name, owned).second)
        RAISE(err::Error, "Nie można dodać sprita o nazwie: " + name);
}

// The pointer stays owned by the repository. It is valid while the repository keeps the sprite,
// including across ReloadFromFile.
Sprite* SpriteRepository::MustGetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        RAISE(err::Error,
              "gfx2d::SpriteRepository::MustGetSprite: Nie znaleziono sprita o nazwie: " + name);
    }
    return it->second.get();
}

// Each top-level entry is a name followed by a section. Sprites are added one by one, so those
// read before an error stay. qen::Error is turned into err::QEN2. Errors raised as err::Error, by
// the Sprite constructor or AddSprite, pass through unchanged.
void SpriteRepository::LoadFromString(const std::string& document) {
    try {
        qen::Reader reader(document);
        while (!reader.IsEnd()) {
            std::string name;
            reader.ReadElement(name);
            reader.ReadSectionStart();
            std::unique_ptr<Sprite> sprite = ReadSprite(reader);
            // AddSprite takes ownership as soon as it is called, so the released sprite is
            // destroyed even when the name is taken.
            AddSprite(sprite.release(), name);
        }
    } catch (const qen::Error& cause) {
        throw err::QEN2(cause, "Błąd QEN2", ERR_POS);
    }
}

void SpriteRepository::LoadFromFile(const std::string& fileName) {
    try {
        std::string document;
        LoadStringFromFile(fileName, document);
        LoadFromString(document);
    } catch (err::Error& e) {
        // Adds the file name to any err::Error, whether it comes from reading the file or parsing
        // the document.
        e.Push("Nie można wczytać spritów z pliku: " + fileName, ERR_POS);
        throw;
    }
}

namespace {
// A function-local static, so the slot exists at first use and its repository is destroyed at exit
// unless DestroySpriteRepository drops it sooner.
std::unique_ptr<SpriteRepository>& RepositorySlot() {
    static std::unique_ptr<SpriteRepository> repository;
    return repository;
}
}  // namespace

SpriteRepository& GetSpriteRepository() {
    auto& slot = RepositorySlot();
    // An empty slot gets a new repository, including after DestroySpriteRepository.
    if (!slot) slot = std::make_unique<SpriteRepository>();
    return *slot;
}

// Destroys every sprite, so each Sprite* handed out dangles afterwards; the next
// GetSpriteRepository starts empty.
void DestroySpriteRepository() {
    RepositorySlot().reset();
}

}  // namespace gfx2d
