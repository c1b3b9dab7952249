// The publish dialog of a service name; null for a name no publisher serves.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Nemro::Publish {

class PublishDialog;

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent);
// The service names a dialog can be made for.
QStringList PublishServices();

}  // namespace Nemro::Publish
