// The result-code text table.
#include "Common/ResultCodes.h"

#include <iterator>

namespace err {

namespace {

// Pairs a result code with its name and description, so a single scan finds both texts.
struct Entry {
    std::int32_t code;
    ResultCodeText text;
};

// The order of entries does not matter because each code appears once. Adding a code needs its
// constant in ResultCodes.h and a row here.
constexpr Entry kTable[] = {
    {D3D_OK, {"D3D_OK", "Operacja zakończyła się powodzeniem"}},
    {D3DERR_OUTOFVIDEOMEMORY, {"D3DERR_OUTOFVIDEOMEMORY", "Zabrakło pamięci karty graficznej"}},
    {D3DERR_WASSTILLDRAWING, {"D3DERR_WASSTILLDRAWING", "Karta graficzna wciąż rysuje"}},
    {D3DERR_NOTFOUND, {"D3DERR_NOTFOUND", "Nie znaleziono żądanego elementu"}},
    {D3DERR_MOREDATA, {"D3DERR_MOREDATA", "Bufor jest za mały na wszystkie dane"}},
    {D3DERR_DEVICELOST, {"D3DERR_DEVICELOST", "Urządzenie zostało utracone i nie można go jeszcze przywrócić"}},
    {D3DERR_DEVICENOTRESET, {"D3DERR_DEVICENOTRESET", "Urządzenie zostało utracone i można je teraz zresetować"}},
    {D3DERR_NOTAVAILABLE, {"D3DERR_NOTAVAILABLE", "Żądana funkcja nie jest dostępna"}},
    {D3DERR_INVALIDDEVICE, {"D3DERR_INVALIDDEVICE", "Nieprawidłowy typ urządzenia"}},
    {D3DERR_INVALIDCALL, {"D3DERR_INVALIDCALL", "Nieprawidłowe wywołanie lub parametr"}},
    {D3DERR_DRIVERINVALIDCALL, {"D3DERR_DRIVERINVALIDCALL", "Sterownik odrzucił wywołanie"}},
    {D3DXERR_INVALIDDATA, {"D3DXERR_INVALIDDATA", "Nieprawidłowe dane"}},
    {E_FAIL, {"E_FAIL", "Nieokreślony błąd"}},
    {E_OUTOFMEMORY, {"E_OUTOFMEMORY", "Zabrakło pamięci"}},
    {E_INVALIDARG, {"E_INVALIDARG", "Nieprawidłowy argument"}},
    {E_NOTIMPL, {"E_NOTIMPL", "Funkcja nie jest zaimplementowana"}},
};

}  // namespace

// Performs a linear scan over the table. The returned pointers refer to string literals, so
// callers may keep them for as long as they need. In a DirectX error, an unknown code renders as
// "Unknown (n/a)".
ResultCodeText LookupResultCode(std::int32_t result) {
    for (const Entry& entry : kTable)
        if (entry.code == result) return entry.text;
    return {"Unknown", "n/a"};
}

}  // namespace err
