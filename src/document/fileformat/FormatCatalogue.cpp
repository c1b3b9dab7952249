#include "document/fileformat/FormatCatalogue.h"

namespace Nemro::Document::FileFormat {

// Registration order within each group:
//   native: Nemro
//   PSD:    PSD, PSB
//   raw:    CRW, Cr2, Rw2, Orf, Nef, Arw, SRW, Pef, Raf, Dng, Kdc, Mos
//   images: PNG, BMP, Jpeg, Tiff
//   HDR:    HDR
// No format class exists yet; each one adds its factory here when it lands.
std::vector<FormatFactory> GroupFormats(FormatGroup group)
{
    switch (group) {
    case FormatGroup::Nemro: return {};
    case FormatGroup::PSD: return {};
    case FormatGroup::Raw: return {};
    case FormatGroup::Images: return {};
    case FormatGroup::HDR: return {};
    }
    return {};
}

}  // namespace Nemro::Document::FileFormat
