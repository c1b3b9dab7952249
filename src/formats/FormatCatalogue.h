// The format classes of each group, in registration order. A format joins by adding its
// factory to its group's list in FormatCatalogue.cpp; the registry and the file tool take the
// lists from here.
#pragma once

#include <vector>

namespace Nemro::Document::FileFormat {

class FileFormatBase;

enum class FormatGroup { Nemro, PSD, Raw, Images, HDR };

using FormatFactory = FileFormatBase* (*)();

// The factories of one group, in the order the registry enters them.
std::vector<FormatFactory> GroupFormats(FormatGroup group);

// Formats built in libraries above this one (the camera raw readers) join their group here; they
// follow the group's own list, in the order they were added (the registry enters the camera raw
// group in its own order all the same). Adding a factory twice keeps one.
void AddGroupFormat(FormatGroup group, FormatFactory factory);

}  // namespace Nemro::Document::FileFormat
