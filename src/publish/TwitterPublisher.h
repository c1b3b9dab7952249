// Publishing to Twitter: the three-legged OAuth 1.0a sign-in in the log-in view, the user's name
// and (once a day) the service's media limits, and one status update with the image.
#pragma once

#include "publish/OAuth1.h"
#include "publish/PublishDialog.h"

namespace Nemro::Publish {

class TwitterPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState : int32_t {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingLogin = 2,
        ReadingConfiguration = 3,
        RequestingToken = 4,
        Authorizing = 5,
        RequestingAccessToken = 6,
        ReadyToPost = 7,
        Uploading = 8,
        Published = 9
    };

    explicit TwitterPublisher(QWidget* parent);

    ePublisherState State() const { return state; }
    const QString& ErrorText() const { return errorText; }
    const QString& StatusLink() const { return statusLink; }
    // The status text as sent: cut to the limit on a character boundary.
    static QString CutStatus(const QString& text, int limit);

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
    void RetrieveUsername(const QByteArray& body);
    void GetAccessToken();
    void Configuration(int status, const QByteArray& body);
    bool ParseTokenReply(const QByteArray& body);
    QByteArray GetOAuthHeader(const QString& url, const QString& method, bool withCallback, bool withToken);
    QNetworkRequest Request(const QString& path) const;

    ServiceEndpoints endpoints;
    QString errorText;
    QString token;
    QString tokenSecret;
    QString requestToken;
    QString verifier;
    QString statusLink;
    int charactersReserved = 25;
    ePublisherState state = CheckingLogin;
};

}  // namespace Nemro::Publish
