#pragma once

#include <string>

namespace Nemro::Platform {

// The absolute path of the executable or shared library that holds address (a function or
// object of that module), or an empty string when it cannot be told.
std::string modulePathOf(const void* address);

// The path with its last count components removed ("/a/b/c/d", 2 gives "/a/b"); "/" when
// nothing is left of an absolute path.
std::string removeLastComponents(const std::string& path, int count);

} // namespace Nemro::Platform
