// Small pieces the format objects share: the registry's profile of a colour space, a value of the
// metadata's "STD" section, and the run of a reading slot whose thrown error becomes the format's
// last error (probing slots log nothing). A named sub-container made when missing (ChildContainer)
// is in DataNode.h.
#pragma once

#include <QByteArray>
#include <QVariant>

#include "cmm/ManagerCMM_Profile.h"
#include "formats/base/DataNode.h"
#include "formats/FileFormatBase.h"
#include "formats/base/FileFormatError.h"

namespace Nemro::Document::FileFormat {

// The registry's profile of `space`; null without a registry or for no colour space.
inline DS::ProfilePtr RegistryProfile(DS::ColorSpace space)
{
    if (space == DS::ColorSpaceNone) return DS::ProfilePtr();
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    return registry ? registry->Get(registry->ProfileName(space)) : DS::ProfilePtr();
}

// The value `name` of the metadata's "STD" section; invalid when there is none.
inline QVariant StdValue(const shared_ptr<MetaData>& metadata, const char* name)
{
    if (!metadata) return QVariant();
    const auto& section = metadata->GetSection("STD");
    return section && section->IsExistValue(name) ? section->GetValue(name) : QVariant();
}

// Runs body (returning bool); a thrown error becomes format's last error and gives false.
template <typename Body>
bool RunQuietly(const FileFormatBase& format, Body&& body)
{
    try {
        return body();
    } catch (const FileFormatError& e) {
        format.SetLastError(e.Message());
    } catch (...) {
        format.SetLastError(CaughtUnknownText());
    }
    return false;
}

}  // namespace Nemro::Document::FileFormat
