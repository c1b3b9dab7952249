#pragma once

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace Nemro::RPC {

// The deepest nesting of braces that readInfoText accepts. Stored filter parameters use two
// levels; the limit keeps a hostile text from building a tree whose recursive destruction
// would overflow the stack.
constexpr int InfoTextMaxDepth = 64;

// Parses text in the property tree's INFO format into tree, exactly as the property-tree
// library's own reader does for what its writer produces (keys and values as words or quoted
// strings with the same escapes, "\" continuation of quoted values, ';' comments, '{' '}'
// blocks), with two differences: a directive line ("#include" or any other '#' line) is an
// error, so the text can never make the reader open a file, and nesting deeper than maxDepth
// is an error. Errors throw boost::property_tree::info_parser_error (a ptree_error) with the
// line number; what was parsed before the error stays in tree.
void readInfoText(const std::string& text, boost::property_tree::ptree& tree,
                  int maxDepth = InfoTextMaxDepth);

} // namespace Nemro::RPC
