#include "formats/FormatCatalogue.h"

#include <algorithm>
#include <utility>

#include "formats/FileFormatBMP.h"
#include "formats/FileFormatHDR.h"
#include "formats/FileFormatJpeg.h"
#include "formats/FileFormatPNG.h"
#include "formats/native/FileFormatNemro.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/FileFormatTiff.h"

namespace Nemro::Document::FileFormat {

// Registration order within each group:
//   native: Nemro
//   PSD:    PSD, PSB
//   raw:    CRW, Cr2, Rw2, Orf, Nef, Arw, SRW, Pef, Raf, Dng, Kdc, Mos
//   images: PNG, BMP, Jpeg, Tiff
//   HDR:    HDR
// Each format adds its factory here when it lands.
namespace FormatCatalogueLocal {

std::vector<std::pair<FormatGroup, FormatFactory>>& added()
{
    static std::vector<std::pair<FormatGroup, FormatFactory>> list;
    return list;
}

std::vector<FormatFactory> withAdded(FormatGroup group, std::vector<FormatFactory> own)
{
    for (const auto& entry : added())
        if (entry.first == group) own.push_back(entry.second);
    return own;
}

}  // namespace FormatCatalogueLocal

void AddGroupFormat(FormatGroup group, FormatFactory factory)
{
    auto& list = FormatCatalogueLocal::added();
    if (!factory || std::find(list.begin(), list.end(), std::make_pair(group, factory)) != list.end()) return;
    list.emplace_back(group, factory);
}

std::vector<FormatFactory> GroupFormats(FormatGroup group)
{
    switch (group) {
    case FormatGroup::Nemro: return {&CreateFileFormatNemro};
    case FormatGroup::PSD: return {&CreateFileFormatPSD, &CreateFileFormatPSB};
    case FormatGroup::Raw: return FormatCatalogueLocal::withAdded(group, {});
    case FormatGroup::Images:
        return {&CreateFileFormatPNG, &CreateFileFormatBMP, &CreateFileFormatJpeg, &CreateFileFormatTiff};
    case FormatGroup::HDR: return {&CreateFileFormatHDR};
    }
    return {};
}

}  // namespace Nemro::Document::FileFormat
