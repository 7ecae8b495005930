// Runs part of a test without root's rights, for what root is never refused: folders it may
// not read, files it may not write. Tests run as root on CI.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace test {

// Runs `body` in a forked child that has given up root (it becomes user and group 65534,
// "nobody", when the test runs as root) and returns what `body` returned. Nothing when the
// child could not be made, could not give up root, or failed; the caller then skips. Files
// that `body` reads must be open to that user.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body);

}  // namespace test
