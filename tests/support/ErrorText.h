// Error texts as tests compare them: the rendered stack, with source line numbers replaced by
// '#' so that tests state everything else byte for byte ("[Config,#] ...").
#pragma once

#include <string>

#include "Common/Error.h"

namespace test {

// GetMessage(prefix, separator) with every "[Module,123]" turned into "[Module,#]".
std::string RenderWithoutLines(const err::Error& error, const std::string& prefix = "",
                               const std::string& separator = "\n");

}  // namespace test
