// Publishing to Tumblr: the three-legged OAuth 1.0a sign-in in the log-in view, the user's
// blogs, and one photo post with a caption on the chosen blog.
#pragma once

#include <QStringList>

#include "publish/OAuth1Publisher.h"

namespace Nemro::Publish {

class TumblrPublisher : public OAuth1Publisher {
    Q_OBJECT
public:
    enum ePublisherState : int32_t {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingLogin = 2,
        RequestingToken = 3,
        Authorizing = 4,
        RequestingAccessToken = 5,
        ReadingUserInfo = 6,
        ReadyToPost = 7,
        Uploading = 8,
        Published = 9
    };

    explicit TumblrPublisher(QWidget* parent);

    ePublisherState State() const { return state; }
    const QString& PostLink() const { return postLink; }
    const QStringList& Blogs() const { return blogs; }

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;

private:
    OAuth1Legs Legs() const override;
    void EnterSignInStep(eSignInStep step) override;
    bool AwaitingCallback() const override { return state == Authorizing; }
    void SetState(ePublisherState s);
    void RetrieveUserdata(const QByteArray& body);
    void SendUserInfo();

    QString postLink;
    QString lastBlog;
    QStringList blogs;
    ePublisherState state = CheckingLogin;
};

}  // namespace Nemro::Publish
