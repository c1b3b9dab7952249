#include "publish/PublisherFactory.h"

#include "publish/TwitterPublisher.h"

namespace Nemro::Publish {

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent)
{
    if (service == QLatin1String("Twitter")) return new TwitterPublisher(parent);
    return nullptr;
}

QStringList PublishServices() { return {QStringLiteral("Twitter")}; }

}  // namespace Nemro::Publish
