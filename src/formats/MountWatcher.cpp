/*
 * Turns each notify call into the matching Qt signal, passing the path on and recording nothing
 * about mounts.
 */
#include "formats/MountWatcher.h"

namespace Nemro::Document::FileFormat {

MountWatcher::MountWatcher(QObject* parent) : QObject(parent) {}

MountWatcher::~MountWatcher() = default;

void MountWatcher::notifyMounted(const QString& path)
{
    emit volumeMounted(path);
}

void MountWatcher::notifyUnmounted()
{
    emit volumeUnmounted();
}

}  // namespace Nemro::Document::FileFormat
