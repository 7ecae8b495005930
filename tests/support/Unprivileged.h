// Runs part of a test in a forked child that sees the system differently: without root's rights
// (for what root is never refused: folders it may not read, files it may not write; tests run
// as root on CI), under another host name, or with a limit on the size of files it writes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace test {

// Runs `body` in a forked child that has given up root (it becomes user and group 65534,
// "nobody", when the test runs as root) and returns what `body` returned. Nothing when the
// child could not be made, could not give up root, or failed; the caller then skips. Files
// that `body` reads must be open to that user.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body);

// Runs `body` in a forked child with a UTS namespace of its own whose host name is `hostName`,
// and returns what `body` returned. Nothing when the system refused the namespace or the name
// (the caller then skips), or when the child failed.
std::optional<std::string> RunWithHostName(const std::string& hostName,
                                           const std::function<std::string()>& body);

// Runs `body` in a forked child that may not make files larger than `bytes` (writes past it
// fail with EFBIG, as writes to a full disk fail) and returns what `body` returned.
std::optional<std::string> RunWithFileSizeLimit(std::uint64_t bytes,
                                                const std::function<std::string()>& body);

}  // namespace test
