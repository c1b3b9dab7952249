#pragma once

// The filter's recorded parameters: the read and write descriptor procedures answered from two
// trees of parameters that cross the channel as one text each (the property tree's INFO
// format), and the action descriptor, control and reference suites forwarded to the host.

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Nemro::Glue {

struct FilterRecordBlock;

using ParameterTree = boost::property_tree::ptree;

// The tree read from the host (created on the first read open), its read position, the tree
// the filter writes (created by every write open) and the current text of the text reader live
// in the editor session (GlueSession.h).

// The largest parameter text accepted from the plug-in, and the deepest nesting of its entries.
constexpr std::uint32_t MaxParameterTextSize = 16u << 20;
constexpr int MaxParameterNesting = 32;

// Fills the read and write descriptor tables and the three action suites of the block.
void fillDescriptorProcs(FilterRecordBlock& block);

// The current text served under the current-text token (null when there is none).
std::string* currentText();
void resizeCurrentText(std::size_t size);

// Fetches the host's parameter text and parses it into tree; false (tree empty or partial)
// when the text is refused or does not parse.
bool read_parameters_from_host(ParameterTree& tree);
// Writes tree as text and hands it to the plug-in; stores the host's new descriptor token.
bool write_parameters_to_host(const ParameterTree& tree);
// Frees both trees, the read position and the current text.
void doneParameters();
// Completes entry with "n", "t" and "f" and appends it to the written tree under "z".
void glue_add_prm(std::uint32_t key, std::uint32_t type, ParameterTree& entry);

// Parses a parameter text; false (tree holds what was read before the error) when the text is
// malformed, holds a directive line ('#', which never opens a file) or is nested deeper than
// MaxParameterNesting.
bool parseParameterText(const std::string& text, ParameterTree& tree, std::string* error = nullptr);
// Writes a tree as parameter text (indent of four spaces).
bool writeParameterText(const ParameterTree& tree, std::string& text, std::string* error = nullptr);

} // namespace Nemro::Glue
