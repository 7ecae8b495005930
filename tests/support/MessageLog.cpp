// Pumping a window system's queue in tests, and messages as readable text.
#include "tests/support/MessageLog.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <thread>

namespace test {

using platform::Message;

// Each round empties the queue into messages_ before asking done, so done sees everything that has
// arrived; done is asked at least once even with a zero deadline, and false means the deadline
// passed first.
bool MessageLog::PumpUntil(const std::function<bool(const Messages&)>& done,
                           std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        Message message;
        bool any = false;
        // messages_ grows across calls, so done judges the whole history and a message from an
        // earlier pump can satisfy it.
        while (system_.PeekMessage(message)) {
            messages_.push_back(message);
            any = true;
        }
        if (done(messages_)) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        // The test waits for another process; the program itself never sleeps.
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A negative wParam matches any wParam; since the whole history is searched, a message seen by an
// earlier pump returns true at once.
bool MessageLog::PumpUntilMessage(std::uint32_t code, std::int64_t wParam,
                                  std::chrono::milliseconds deadline) {
    return PumpUntil(
        [&](const Messages& messages) {
            return std::any_of(messages.begin(), messages.end(), [&](const Message& m) {
                return m.message == code &&
                       (wParam < 0 || m.wParam == static_cast<std::uint64_t>(wParam));
            });
        },
        deadline);
}

void MessageLog::PumpFor(std::chrono::milliseconds time) {
    // done never holds, so this pumps for the full time and collects everything that arrives.
    PumpUntil([](const Messages&) { return false; }, time);
}

// Keeps the messages in their order and drops those whose code is not listed.
MessageLog::Messages MessageLog::Only(std::initializer_list<std::uint32_t> codes) const {
    Messages result;
    for (const Message& m : messages_) {
        if (std::find(codes.begin(), codes.end(), m.message) != codes.end()) result.push_back(m);
    }
    return result;
}

std::string Describe(const MessageLog::Messages& messages) {
    using namespace platform;
    static const std::map<std::uint32_t, const char*> kNames = {
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
        {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
        {WM_MBUTTONUP, "WM_MBUTTONUP"},
        {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
        {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
        {WM_PADBUTTONDOWN, "WM_PADBUTTONDOWN"},
        {WM_PADBUTTONUP, "WM_PADBUTTONUP"},
        {WM_PADAXIS, "WM_PADAXIS"},
    };
    std::ostringstream out;
    for (const Message& m : messages) {
        // Puts a space before every message but the first, judged by whether anything has been
        // written yet.
        if (out.tellp() > 0) out << ' ';
        auto name = kNames.find(m.message);
        if (name != kNames.end()) {
            out << name->second;
        } else {
            // Codes without a name are written in hex, and the stream is set back to decimal for
            // the numbers that follow.
            out << "0x" << std::hex << m.message << std::dec;
        }
        // Size, wheel and every code from WM_MOUSEMOVE through WM_MBUTTONDBLCLK carry a position:
        // lParam's low and high words, each printed signed.
        bool positioned = m.message == WM_SIZE || m.message == WM_MOUSEWHEEL ||
                          (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK);
        // The wheel delta sits above bit 16 and is read as a signed 16-bit value: wParam
        // 0xFF880000 shifts to 0xFF88, printed as -120.
        std::uint64_t wParam = m.message == WM_MOUSEWHEEL ? m.wParam >> 16 : m.wParam;
        out << '('
            << (m.message == WM_MOUSEWHEEL ? static_cast<std::int16_t>(wParam)
                                           : static_cast<std::int64_t>(wParam));
        if (positioned) out << ' ' << LowWordSigned(m.lParam) << ',' << HighWordSigned(m.lParam);
        // A pad axis prints its lParam whole, after the wParam.
        if (m.message == WM_PADAXIS) out << ' ' << m.lParam;
        out << ')';
    }
    return out.str();
}

}  // namespace test
