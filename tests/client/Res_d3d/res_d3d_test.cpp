// Device resources on the null device: the create/restore protocol through the device events,
// textures from image files with key colours, system fonts, effects, and the factories.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <map>
#include <vector>

#include "Common/Config/QenReader.h"
#include "client/Framework/Framework.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dFont.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/ErrorText.h"
#include "tests/support/NullProgram.h"
#include "tests/support/TempDir.h"

namespace {

using res::IResource;

// A device resource that tells which of its two parts exist.
class Counted : public res::D3dResource {
public:
    using D3dResource::D3dResource;
    // Counts the calls to OnDeviceCreate, so a test can tell a part made again from one that was
    // kept; in the event test it ends at 2, once from EVENT_DEVICE_CREATE and once from the Load
    // after EVENT_DEVICE_DESTROY.
    int creates = 0;

protected:
    void OnDeviceCreate() override { ++creates; }
    // Has nothing to free; whether the parts exist is read back through the base class's IsCreated
    // and IsRestored.
    void OnDeviceDestroy() override {}
};

// Factory for the "counted" entry kind: the entry takes no arguments, so the reader must stand at
// the semicolon right after the name.
IResource* MakeCounted(const std::string& name, qen::Reader& reader) {
    reader.Expect(qen::Reader::kSemicolon);
    return new Counted(name);
}

class DeviceResources : public ::testing::Test {
protected:
    // Each test starts from a fresh manager with the D3D kinds registered, and the destructor
    // drops it again, so resources and registrations from one test never reach the next.
    DeviceResources() {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
    }
    ~DeviceResources() override { res::DestroyManager(); }
    res::Manager& manager() { return res::GetManager(); }
    // Only for names entered as "counted": for any other kind the dynamic_cast yields null.
    Counted* Get(const std::string& name) {
        return dynamic_cast<Counted*>(manager().MustGetResource(name));
    }
    // "created restored state" of a resource.
    std::string Parts(const std::string& name) {
        // Gives e.g. "CR1" for created, restored, state 1; in the event test the state reads 0 for
        // an entry never used, 1 after Load and 2 after Lock.
        Counted* r = Get(name);
        return std::string(r->IsCreated() ? "C" : "-") + (r->IsRestored() ? "R" : "-") +
               std::to_string(r->GetState());
    }
    // Gives Run, the temporary directory that relative file names in the documents are read from,
    // and the null device.
    test::NullProgram program;
};

// The order the application sees at start-up and around a device loss: resources loaded or
// locked without a usable device are only marked, the events then make their objects.
TEST_F(DeviceResources, DeviceEventsMakeAndDropTheParts) {
    manager().RegisterType("counted", MakeCounted);
    // Three resources cover the three starting states: loaded, locked, and never used.
    manager().LoadFromString("counted loaded; counted locked; counted unloaded;");
    // Three steps: the first loses the device, the second works while it is lost, and the third
    // asserts that the device is back before it uses a resource.
    program.Run({
        [&] { frame::GetDevice()->SimulateDeviceLoss(); },
        [&] {
            ASSERT_TRUE(frame::IsDeviceLost());
            Get("loaded")->Load();
            Get("locked")->Lock();
            // While lost, Load and Lock only record the state (1 and 2) and make no part.
            EXPECT_EQ(Parts("loaded") + Parts("locked"), "--1--2") << "no device calls while lost";
            manager().Event(res::EVENT_DEVICE_CREATE);
            // CREATE makes the first part only for resources already in use; "unloaded" stays
            // untouched and no resource is restored yet.
            EXPECT_EQ(Parts("loaded") + Parts("locked") + Parts("unloaded"), "--1C-2--0");
            manager().Event(res::EVENT_DEVICE_RESTORE);
            EXPECT_EQ(Parts("loaded") + Parts("locked") + Parts("unloaded"), "CR1CR2--0");
            manager().Event(res::EVENT_DEVICE_INVALIDATE);
            // INVALIDATE drops only the restored part; the created part and the states survive, so
            // a RESTORE can bring them back.
            EXPECT_EQ(Parts("loaded") + Parts("locked") + Parts("unloaded"), "C-1C-2--0");
            manager().Event(res::EVENT_DEVICE_RESTORE);
            // DESTROY follows a RESTORE, so it has to drop both parts and also resets every state
            // to 0, ending the lock.
            manager().Event(res::EVENT_DEVICE_DESTROY);
            EXPECT_EQ(Parts("loaded") + Parts("locked") + Parts("unloaded"), "--0--0--0");
            EXPECT_EQ(manager().GetStats().lockedCount, 0u) << "a lock ends with the device";
        },
        [&] {
            ASSERT_FALSE(frame::IsDeviceLost());
            // A resource whose part went with the device is made again on its next use, which is
            // the second call of OnDeviceCreate.
            Get("locked")->Load();
            EXPECT_EQ(Parts("locked"), "CR1") << "the next use makes it again";
            EXPECT_EQ(Get("locked")->creates, 2);
        },
    });
}

// stb writes bytes in R, G, B, A order, so each 0xAARRGGBB value is split by hand: 0xFF102030
// gives the bytes 10 20 30 FF; each row is w * 4 bytes.
std::string WritePng(test::TempDir& dir, const std::string& name, int w, int h,
                     const std::vector<std::uint32_t>& argb) {
    std::vector<unsigned char> rgba;
    for (std::uint32_t p : argb) {
        rgba.push_back(static_cast<unsigned char>(p >> 16));
        rgba.push_back(static_cast<unsigned char>(p >> 8));
        rgba.push_back(static_cast<unsigned char>(p));
        rgba.push_back(static_cast<unsigned char>(p >> 24));
    }
    std::string path = dir.File(name);
    stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
    return path;
}

// Copies the whole of level 0 into a packed vector, width values per row, stepping rows by pitch
// because a locked row may be longer than width * 4 bytes.
std::vector<std::uint32_t> Level0(platform::gpu::ITexture* texture) {
    platform::gpu::SurfaceDesc desc;
    texture->GetLevelDesc(0, desc);
    platform::gpu::LockedRect locked;
    texture->LockRect(0, locked, platform::gpu::D3DLOCK_READONLY);
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.bits) +
                                                           y * locked.pitch);
        pixels.insert(pixels.end(), row, row + desc.width);
    }
    texture->UnlockRect(0);
    return pixels;
}

// The picture's own pixels, read from where it is in its texture.
std::vector<std::uint32_t> PicturePixels(const res::D3dTexture& texture) {
    platform::gpu::SurfaceDesc desc;
    texture.GetTexture()->GetLevelDesc(0, desc);
    const std::vector<std::uint32_t> page = Level0(texture.GetTexture());
    const res::UvRect r = texture.GetUvRect();
    // The picture may sit inside a larger shared texture: its UV origin times the texture size
    // gives its first texel, with lround so that a value such as 2.9999 maps to 3, not 2.
    const auto left = static_cast<std::uint32_t>(std::lround(r.u0 * desc.width));
    const auto top = static_cast<std::uint32_t>(std::lround(r.v0 * desc.height));
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < texture.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < texture.GetWidth(); ++x)
            pixels.push_back(page[(top + y) * desc.width + left + x]);
    return pixels;
}

// KeyColor turns pixels that equal the key exactly into 0, fully transparent; "000000" is read as
// opaque black 0xFF000000, a colour name is accepted too, and no KeyColor gives a key of 0, which
// leaves every pixel as it is.
TEST_F(DeviceResources, TexturesTakeTheirSizeAndKeyColourFromTheDocument) {
    const std::vector<std::uint32_t> picture = {0xFF000000, 0xFFFF00FF, 0xFF102030,
                                                0xFF000001, 0xFFFF00FF, 0xFF000000};
    WritePng(program.Dir(), "pic.png", 3, 2, picture);
    manager().LoadFromString(
        "texture plain pic.png;\n"
        "texture black pic.png KeyColor=000000;\n"
        "texture magenta pic.png KeyColor=fuchsia;\n");
    program.Run([&] {
        auto* plain = manager().MustGetResourceEx<res::D3dTexture>("plain");
        auto* black = manager().MustGetResourceEx<res::D3dTexture>("black");
        auto* magenta = manager().MustGetResourceEx<res::D3dTexture>("magenta");
        EXPECT_EQ(plain->GetKeyColor(), 0u);
        EXPECT_EQ(black->GetKeyColor(), 0xFF000000u);
        EXPECT_EQ(magenta->GetKeyColor(), 0xFFFF00FFu);
        for (auto* t : {plain, black, magenta})
            t->Load();
        EXPECT_EQ(plain->GetWidth(), 3u);
        EXPECT_EQ(plain->GetHeight(), 2u);
        EXPECT_EQ(PicturePixels(*plain), picture);
        // Only the exact 0xFF000000 pixels are keyed; 0xFF000001 differs in one bit and stays.
        EXPECT_EQ(PicturePixels(*black), (std::vector<std::uint32_t>{0, 0xFFFF00FF, 0xFF102030,
                                                                     0xFF000001, 0xFFFF00FF, 0}));
        EXPECT_EQ(PicturePixels(*magenta), (std::vector<std::uint32_t>{0xFF000000, 0, 0xFF102030,
                                                                       0xFF000001, 0, 0xFF000000}));
    });
}

// 2D drawing samples level 0 alone: a texture builds its mip chain only when its entry asks.
TEST_F(DeviceResources, TexturesHaveAMipChainOnlyWhenTheirEntryAsksForOne) {
    // An 8x4 picture gives a full chain of 4 levels: 8x4, 4x2, 2x1, 1x1.
    const std::vector<std::uint32_t> picture(8 * 4, 0xFF336699);
    WritePng(program.Dir(), "pic.png", 8, 4, picture);
    // The font entry below needs a real descriptor and page, so both are copied from the data
    // directory into the temporary one.
    for (const char* file : {"Font02.fnt", "Font02.png"})
        program.Dir().Write(file, test::TempDir::Read(std::string(VELDMOOR_DATA_DIR "/") + file));
    // MipMaps takes true, 1 or false, before or after KeyColor.
    manager().LoadFromString(
        "texture plain pic.png;\n"
        "texture chain pic.png MipMaps=true;\n"
        "texture keyed pic.png MipMaps=1 KeyColor=336699;\n"
        "texture off pic.png KeyColor=000000 MipMaps=false;\n"
        "font Font02 Font02.fnt;\n");
    program.Run([&] {
        struct Case {
            const char* name;
            std::uint32_t levels;
        };
        for (Case c : {Case{"plain", 1}, {"chain", 4}, {"keyed", 4}, {"off", 1}}) {
            auto* texture = manager().MustGetResourceEx<res::D3dTexture>(c.name);
            texture->Load();
            EXPECT_EQ(texture->GetTexture()->GetLevelCount(), c.levels) << c.name;
            EXPECT_EQ(texture->GetWidth(), 8u) << c.name;
        }
        auto* keyed = manager().MustGetResourceEx<res::D3dTexture>("keyed");
        EXPECT_EQ(keyed->GetKeyColor(), 0xFF336699u);
        // Level0 reads the whole texture and gets exactly 8 * 4 values, so the mipmapped texture
        // has a texture of its own; every pixel equals the key, so all of them come out 0.
        EXPECT_EQ(Level0(keyed->GetTexture()), std::vector<std::uint32_t>(8 * 4, 0));
        auto* font = manager().MustGetResourceEx<res::Font>("Font02");
        font->Load();
        // A font page gets a single level even though it is also built from an image.
        EXPECT_EQ(font->GetTexture()->GetLevelCount(), 1u);
    });
}

TEST_F(DeviceResources, CreationFailuresCarryTheDeviceCodeAndLeaveTheResourceUnloaded) {
    program.Dir().Write("broken.fx", "void main() {}");
    manager().LoadFromString("texture t nie-ma.png; d3dxeffect e broken.fx;");
    program.Run([&] {
        try {
            manager().MustGetResource("t")->Load();
            ADD_FAILURE();
        } catch (const err::Error& e) {
            EXPECT_EQ(test::RenderWithoutLines(e),
                      "[ResMngr,#] void __thiscall res::IResource::Load(void)\n"
                      "[D3dTexture,#] Nie można wczytać tekstury z pliku: nie-ma.png\n"
                      "(DirectX,-2005529767) D3DXERR_INVALIDDATA (Nieprawidłowe dane)");
        }
        // A failed Load leaves the resource Unloaded, so a later Load tries again from the start.
        EXPECT_EQ(manager().MustGetResource("t")->GetState(), IResource::Unloaded);
        try {
            manager().MustGetResource("e")->Load();
            ADD_FAILURE();
        } catch (const err::Error& e) {
            // The value between the comma and ']' is not fixed, so the check compares that part
            // with itself and requires only that the line start with "[D3dEffect," and close the
            // tag.
            std::string line = e.GetMessages()[1];
            EXPECT_EQ(line.substr(0, line.find(']') + 1),
                      "[D3dEffect," + line.substr(11, line.find(']') - 11) + "]");
            EXPECT_NE(line.find("Nie można wczytać efektu: "), std::string::npos);
            // Longer than the fixed prefix means the effect compiler's own message follows it.
            EXPECT_GT(line.size(), std::string("[D3dEffect,00] Nie można wczytać efektu: ").size())
                << "the compiler's text follows";
        }
    });
}

// Pictures decoded ahead of a device event serve that event only: a texture the event did not
// reach (it stopped at an error) and made later shows its file as it is then.
TEST_F(DeviceResources, PicturesDecodedAheadServeOnlyTheirEvent) {
    WritePng(program.Dir(), "b.png", 2, 1, {0xFF102030, 0xFF102030});
    manager().LoadFromString("texture a nie-ma.png; texture b b.png;");
    // With no device, Lock only marks both textures; the first CREATE event then has to make them
    // both, a first.
    manager().MustGetResource("a")->Lock();  // no device yet: only marked
    manager().MustGetResource("b")->Lock();
    auto* b = manager().MustGetResourceEx<res::D3dTexture>("b");
    auto firstPixel = [&] {
        platform::gpu::SurfaceDesc desc;
        b->GetTexture()->GetLevelDesc(0, desc);
        const res::UvRect r = b->GetUvRect();
        platform::gpu::LockedRect locked;
        b->GetTexture()->LockRect(0, locked, platform::gpu::D3DLOCK_READONLY);
        // locked.bits is indexed in 32-bit pixels, so the row step is the pitch in bytes divided
        // by 4.
        const auto x = static_cast<std::size_t>(std::lround(r.u0 * desc.width));
        const auto y = static_cast<std::size_t>(std::lround(r.v0 * desc.height));
        const std::uint32_t pixel =
            static_cast<const std::uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x];
        b->GetTexture()->UnlockRect(0);
        return pixel;
    };
    program.Run([&] {
        // The event throws at "a", whose file does not exist, so "b" is never made.
        EXPECT_THROW(manager().Event(res::EVENT_DEVICE_CREATE), err::Error);
        EXPECT_FALSE(b->IsCreated()) << "the event stopped at a";
        manager().Event(res::EVENT_DEVICE_DESTROY);
        // The file changes before b is made; the colour that Load shows proves it read the file
        // again instead of using the picture decoded for the failed event.
        WritePng(program.Dir(), "b.png", 2, 1, {0xFF405060, 0xFF405060});
        b->Load();
        ASSERT_TRUE(b->IsCreated());
        EXPECT_EQ(firstPixel(), 0xFF405060u);
    });
}

TEST_F(DeviceResources, SystemFontsResolveThroughTheSystemAndFollowTheScale) {
    // The default 800x600 mode becomes 1200x900, a scale of 1.5, so the size of 12 becomes 18
    // pixels and the size of 10 becomes 15.
    std::string settings = test::kDefaultSettings;
    settings.replace(settings.find("800"), 3, "1200");
    settings.replace(settings.find("600"), 3, "900");
    test::NullProgram bigger(settings);
    manager().LoadFromString(
        "d3dxfont sans \"Liberation Sans\" 12 bold;\n"
        "d3dxfont mono \"Liberation Mono\" 10 italic bold;\n");
    bigger.Run([&] {
        auto* sans = manager().MustGetResourceEx<res::D3dFont>("sans");
        auto* mono = manager().MustGetResourceEx<res::D3dFont>("mono");
        sans->Load();
        mono->Load();
        EXPECT_EQ(sans->GetFont()->GetFamilyName(), "Liberation Sans");
        EXPECT_TRUE(sans->GetFont()->IsBold());
        EXPECT_FALSE(sans->GetFont()->IsItalic());
        EXPECT_EQ(sans->GetFont()->GetPixelHeight(), 18) << "12 units at 1.5 pixels per unit";
        EXPECT_EQ(mono->GetFont()->GetFamilyName(), "Liberation Mono");
        EXPECT_TRUE(mono->GetFont()->IsBold() && mono->GetFont()->IsItalic());
        EXPECT_EQ(mono->GetFont()->GetPixelHeight(), 15);
    });
}

TEST_F(DeviceResources, FactoryErrorsCarryTheirPosition) {
    const std::map<std::string, std::string> cases = {
        {"texture t a.png;\ntexture u b.png x;",
         "(QEN2,3) char 33 row 2 col 17: Oczekiwany atrybut"},
        {"texture t a.png Key=FF00FF;", "(QEN2,3) char 27 row 1 col 28: Błędny atrybut: Key"},
        {"texture t a.png KeyColor=zzz;",
         "(QEN2,3) char 29 row 1 col 30: Błędny kolor kluczowy: zzz"},
        {"texture t a.png KeyColor=FF00FF x;",
         "(QEN2,3) char 32 row 1 col 33: Oczekiwany separator srednik ';'."},
        {"texture t a.png MipMaps=tak;",
         "(QEN2,3) char 28 row 1 col 29: Błędna wartość atrybutu MipMaps: tak"},
        {"texture t a.png MipMaps=1 Key=1;", "(QEN2,3) char 32 row 1 col 33: Błędny atrybut: Key"},
        {"texture t a.png MipMaps=1 KeyColor=FF00FF, x;",
         "(QEN2,3) char 43 row 1 col 44: Oczekiwany separator srednik ';'."},
        {"d3dxfont f Arial 12px;", "(QEN2,3) char 22 row 1 col 23: Błędny rozmiar czcionki: 12px"},
        {"d3dxfont f Arial 12 Bold;", "(QEN2,3) char 25 row 1 col 26: Błędna flaga czcionki: Bold"},
        {"d3dxeffect e a.fx b.fx;",
         "(QEN2,3) char 18 row 1 col 19: Oczekiwany separator srednik ';'."},
    };
    // Each document gets a fresh manager so that the names it uses cannot clash with an earlier
    // case; the first message must carry the reader's character, row and column of the error.
    for (const auto& [document, error] : cases) {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        try {
            manager().LoadFromString(document);
            ADD_FAILURE() << document;
        } catch (const err::Error& e) {
            EXPECT_EQ(e.GetMessages().front(), error) << document;
        }
    }
    // Flags in either order, repeated.
    res::DestroyManager();
    res::RegisterD3dResourceTypes();
    // Flags come in any order and may repeat, and a negative size is taken as written.
    manager().LoadFromString("d3dxfont f Arial -3 italic bold italic;");
    auto* font = manager().MustGetResourceEx<res::D3dFont>("f");
    EXPECT_TRUE(font->IsBold() && font->IsItalic());
    EXPECT_EQ(font->GetSize(), -3);
}

TEST_F(DeviceResources, ExactKindLookupRefusesAFontAsATexture) {
    program.Dir().Write("f.fnt", "");
    manager().LoadFromString("d3dxfont f Arial 12; texture t a.png;");
    // Lookup does not load, so "t" is found even though a.png was never written.
    EXPECT_NE(manager().MustGetResourceEx<res::D3dTexture>("t"), nullptr);
    try {
        manager().MustGetResourceEx<res::D3dTexture>("f");
        FAIL();
    } catch (const err::Error& e) {
        // The exact-kind lookup checks the type, not only the name, and its error names both the
        // expected and the actual type.
        EXPECT_EQ(test::RenderWithoutLines(e),
                  "[ResMngr,#] res::Manager::MustGetResourceEx: Błędny typ zasobu. Nazwa: f, "
                  "oczekiwany: res::D3dTexture, aktualny: res::D3dFont");
    }
}

}  // namespace
