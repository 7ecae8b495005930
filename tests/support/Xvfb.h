// Our own X server for tests that need a real window: Xvfb on a free display number, optionally
// with openbox (full screen, minimize and decorations need a window manager). DISPLAY points to
// it while it lives; everything started here is killed when it goes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"

namespace test {

// Links the leak suppressions for SDL's and Mesa's libraries into binaries that use XServer.
void UseThirdPartyLeakSuppressions();

class XServer {
public:
    struct Options {
        bool windowManager = false;
    };

    // Null with the reason in `whyNot` when a program is missing or the server does not come up;
    // tests skip with that reason.
    static std::unique_ptr<XServer> Start(const Options& options, std::string& whyNot);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N"
    const std::string& Display() const { return display_; }

    // openbox on a running server, for suites that share one server with suites without it
    // (SDL's video stays connected to the first server it meets). Ready once it has framed a
    // window of its own; idempotent.
    bool StartWindowManager(std::string& whyNot);
    void StopWindowManager();

private:
    XServer() = default;
    bool StartServer(std::string& whyNot);

    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
    std::optional<std::string> previousDisplay_;
};

}  // namespace test
