// Publishing to Tumblr: the three-legged OAuth 1.0a sign-in in the log-in view, the user's
// blogs, and one photo post with a caption on the chosen blog.
#pragma once

#include <QStringList>

#include "publish/OAuth1.h"
#include "publish/PublishDialog.h"

namespace Nemro::Publish {

class TumblrPublisher : public PublishDialog {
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
    const QString& ErrorText() const { return errorText; }
    const QString& PostLink() const { return postLink; }
    const QStringList& Blogs() const { return blogs; }

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;
    void OnCallbackCaught(const QUrl& url) override;

private:
    void SetState(ePublisherState s);
    void Fail(const char* text);
    void RetrieveUserdata(const QByteArray& body);
    void GetAccessToken();
    void SendUserInfo();
    bool ParseTokenReply(const QByteArray& body);
    QByteArray GetOAuthHeader(OAuthParams& params, const QString& url, const QString& method, bool withCallback,
                              bool withToken);

    ServiceEndpoints endpoints;
    QString errorText;
    QString token;
    QString tokenSecret;
    QString requestToken;
    QString verifier;
    QString postLink;
    QString lastBlog;
    QStringList blogs;
    ePublisherState state = CheckingLogin;
};

}  // namespace Nemro::Publish
