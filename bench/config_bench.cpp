// Benchmarks of the configuration layer and the message formatter: loading a large realistic
// configuration document (bytes/s) and formatting a three-argument message (items/s).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Common/Config/Config.h"
#include "Common/Format.h"

namespace {

// About `targetBytes` of configuration in the shapes real documents use: nested sections of
// values, quoted names and values, lists in every separator style, raw text blocks with escapes,
// and comments between and inside items. Deterministic, so every run measures the same text.
std::string MakeDocument(std::size_t targetBytes) {
    std::string doc = "{/ Wygenerowana konfiguracja testowa /}\r\n";
    for (int block = 0; doc.size() < targetBytes; ++block) {
        std::string n = std::to_string(block);
        doc += "Okno" + n + " {\r\n";
        doc += "  Tytul = \"Okno numer " + n + "\"\r\n";
        doc += "  \"Pozycja okna\" = { " + std::to_string(block * 7 % 800) + ", " +
               std::to_string(block * 13 % 600) + " }\r\n";
        doc += "  BackBufferWidth = 1024 BackBufferHeight = 768 {/ rozmiar /}\r\n";
        doc += "  FullScreen = false\r\n";
        doc += "  Kolory = { red; ff8000, \"1,0.5,0\" 80FF8000 }\r\n";
        doc += "  Opis = {{\r\n    Tekst okna " + n +
               " z nawiasami {\\7B}i{\\7D} oraz komentarzem {/ ukrytym /}.\r\n  }}\r\n";
        doc += "  Kontrolki {\r\n";
        for (int i = 0; i < 6; ++i) {
            std::string c = std::to_string(i);
            doc += "    Przycisk" + c + " { Tekst = \"Przycisk " + c +
                   "\" X = " + std::to_string(10 + i * 40) +
                   " Y = 20 Szerokosc = 32 Wysokosc = 24 }\r\n";
        }
        doc += "  }\r\n}\r\n";
    }
    return doc;
}

void BM_ConfigLoadFromString(benchmark::State& state) {
    const std::string document = MakeDocument(1 << 20);
    for (auto _ : state) {
        config::Config tree;
        tree.LoadFromString(document);
        benchmark::DoNotOptimize(tree.GetItems().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.size()));
    state.counters["document_bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_ConfigLoadFromString)->Unit(benchmark::kMillisecond);

void BM_FormatThreeArguments(benchmark::State& state) {
    const std::string name = "Background.jpg";
    std::int32_t size = 1;
    float ratio = 0.25f;
    for (auto _ : state) {
        Format message("Plik # ma rozmiar # B (# pamięci)");
        message % name % size % ratio;
        benchmark::DoNotOptimize(message.str().data());
        ++size;
        ratio += 0.001f;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FormatThreeArguments);

}  // namespace
