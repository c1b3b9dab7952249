/*
 * Turns a service name into a new publisher dialog and lists the names it knows. The comparison is
 * exact, so "dropbox" gives null while "Dropbox" gives a dialog. A new service needs an entry in
 * both functions.
 */
#include "publish/PublisherFactory.h"

#include "publish/DropboxPublisher.h"
#include "publish/FacebookPublisher.h"
#include "publish/FlickrPublisher.h"
#include "publish/PicasaPublisher.h"
#include "publish/TumblrPublisher.h"
#include "publish/TwitterPublisher.h"

namespace Nemro::Publish {

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent)
{
    if (service == QLatin1String("Dropbox")) return new DropboxPublisher(parent);
    if (service == QLatin1String("Facebook")) return new FacebookPublisher(parent);
    if (service == QLatin1String("Flickr")) return new FlickrPublisher(parent);
    // The service name and the class name differ here: callers must pass "Google+", not "Picasa".
    if (service == QLatin1String("Google+")) return new PicasaPublisher(parent);
    if (service == QLatin1String("Twitter")) return new TwitterPublisher(parent);
    if (service == QLatin1String("Tumblr")) return new TumblrPublisher(parent);
    return nullptr;
}

QStringList PublishServices() { return {QStringLiteral("Dropbox"), QStringLiteral("Facebook"), QStringLiteral("Flickr"), QStringLiteral("Google+"), QStringLiteral("Twitter"), QStringLiteral("Tumblr")}; }

}  // namespace Nemro::Publish
