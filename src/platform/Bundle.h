#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Nemro::Platform {

// A program's package and its information dictionary (name, version, executable, switches
// such as "DumpImage"). On Linux a deliverable builds its own bundle from its build settings
// and installs it as the main bundle; the keys keep the names the products have always used
// ("CFBundleName", "CFBundleVersion", "CFBundleExecutable").
class Bundle {
public:
    explicit Bundle(QString path, std::optional<QVariantMap> info = std::nullopt);

    const QString& path() const { return m_path; }
    // The information dictionary, or null when the bundle has none.
    const QVariantMap* infoDictionary() const { return m_info ? &*m_info : nullptr; }

    // The process's own bundle, or null before one is installed.
    static const Bundle* mainBundle();
    // Installs (or with nullopt removes) the process's own bundle. Call before threads start.
    static void setMainBundle(std::optional<Bundle> bundle);

private:
    QString m_path;
    std::optional<QVariantMap> m_info;
};

} // namespace Nemro::Platform
