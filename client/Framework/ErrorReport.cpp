// The crash report: one block per error appended to Errors.log, for people (UTF-8, CR LF).
#include <cstdio>

#include "Common/Cp1250.h"
#include "Common/Stream/Stream.h"
#include "client/Framework/Framework.h"
#include "platform/System.h"

namespace frame {

void ReportError(const err::Error& error) {
    std::string report;
    auto line = [&report](const std::string& text) { report += text + "\n"; };

    platform::LocalTime now = platform::GetLocalTime();
    char time[64];
    std::snprintf(time, sizeof(time), "%.4u-%.2u-%.2u %.2u:%.2u:%.2u",
                  static_cast<unsigned>(now.year), static_cast<unsigned>(now.month),
                  static_cast<unsigned>(now.day), static_cast<unsigned>(now.hour),
                  static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second));
    line("Środowisko");
    line(std::string("  Czas       : ") + time);
    std::string name;
    if (platform::GetComputerName(name, platform::kComputerNameBytes))
        line("  Komputer   : " + base::Utf8ToCp1250(name));
    if (platform::GetUserName(name, 257)) line("  Użytkownik : " + base::Utf8ToCp1250(name));
    line("  Plik       : " + base::Utf8ToCp1250(platform::GetExecutablePath()));
    line("Błąd");
    line(error.GetMessage("  ", "\n"));
    line("");

    // Text mode: every line feed goes out as CR LF.
    std::string bytes;
    for (char c : base::Cp1250ToUtf8(report)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    try {
        stream::File file("Errors.log", 4, false);
        file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file.Flush();
    } catch (const err::Error&) {
        // Nothing more can be reported about a report that cannot be written.
    }
}

}  // namespace frame
