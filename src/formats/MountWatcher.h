// Announces mounted and unmounted volumes to whoever listens. The platform's mount observer
// calls notifyMounted with the volume's path and emits volumeUnmounted; nothing connects the
// signals yet.
#pragma once

#include <QObject>
#include <QString>

namespace Nemro::Document::FileFormat {

class MountWatcherImpl;

class MountWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountWatcher(QObject* parent = nullptr);
    ~MountWatcher() override;
    // Emits volumeMounted(path).
    void notifyMounted(const QString& path);
    // Emits volumeUnmounted().
    void notifyUnmounted();

signals:
    void volumeMounted(QString path);
    void volumeUnmounted();

private:
    MountWatcherImpl* m_impl = nullptr;
};

}  // namespace Nemro::Document::FileFormat
