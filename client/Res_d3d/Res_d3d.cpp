// Factories of the device resource kinds: each reads its parameters from the document and
// raises positioned errors through the reader.
#include "client/Res_d3d/Res_d3d.h"

#include "Common/Config/QenReader.h"
#include "Common/Conversions.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dFont.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"

namespace res {

// The file name comes first, then optional KeyColor and MipMaps attributes until the reader's
// separator is 2, which the loop takes as the statement's end.
IResource* CreateD3dTexture(const std::string& name, qen::Reader& reader) {
    std::string fileName;
    reader.ReadElement(fileName);
    std::uint32_t keyColor = 0;
    bool mipMaps = false;
    // Attributes follow one another up to the ';'; anything else after one is a missing ';'.
    while (reader.Separator() != 2) {
        std::string attribute, value;
        if (!reader.TryReadAttribute(attribute, value)) reader.RaiseError("Oczekiwany atrybut");
        // When the statement does not end here, it peeks at whether another attribute follows. The
        // state is restored so the loop reads that attribute again; if none follows, Expect
        // reports the missing ';'.
        if (reader.Separator() != 2) {
            qen::Reader::State next = reader.GetState();
            std::string nextName, nextValue;
            if (!reader.TryReadAttribute(nextName, nextValue))
                reader.Expect(qen::Reader::kSemicolon);
            reader.SetState(next);
        }
        if (attribute == "KeyColor") {
            if (!StrToColor(value, keyColor)) reader.RaiseError("Błędny kolor kluczowy: " + value);
            // The alpha byte is forced to full, so the key colour is compared as an opaque colour.
            keyColor |= 0xFF000000u;
        } else if (attribute == "MipMaps") {
            if (!StrToBool(value, mipMaps))
                reader.RaiseError("Błędna wartość atrybutu MipMaps: " + value);
        } else {
            reader.RaiseError("Błędny atrybut: " + attribute);
        }
    }
    return new D3dTexture(name, fileName, keyColor, mipMaps);
}

IResource* CreateD3dFont(const std::string& name, qen::Reader& reader) {
    std::string faceName, sizeText;
    reader.ReadElement(faceName);
    reader.ReadElement(sizeText);
    std::int32_t size = 0;
    // A nonzero result from StrToInt is treated as a parse failure.
    if (StrToInt(sizeText, size) != 0) reader.RaiseError("Błędny rozmiar czcionki: " + sizeText);
    bool bold = false, italic = false;
    // Every remaining element up to the statement's end is a flag; repeating one has no further
    // effect.
    while (reader.Separator() != 2) {
        std::string flag;
        reader.ReadElement(flag);
        if (flag == "bold") {
            bold = true;
        } else if (flag == "italic") {
            italic = true;
        } else {
            reader.RaiseError("Błędna flaga czcionki: " + flag);
        }
    }
    return new D3dFont(name, faceName, size, bold, italic);
}

IResource* CreateD3dEffect(const std::string& name, qen::Reader& reader) {
    std::string fileName;
    reader.ReadElement(fileName);
    reader.Expect(qen::Reader::kSemicolon);
    return new D3dEffect(name, fileName);
}

// Each keyword is bound to its factory; "font" uses CreateFont from Font.h.
void RegisterD3dResourceTypes() {
    Manager& manager = GetManager();
    manager.RegisterType("texture", CreateD3dTexture);
    manager.RegisterType("d3dxfont", CreateD3dFont);
    manager.RegisterType("d3dxeffect", CreateD3dEffect);
    manager.RegisterType("font", CreateFont);
}

}  // namespace res
