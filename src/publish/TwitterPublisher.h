// Publishing to Twitter: the three-legged OAuth 1.0a sign-in in the log-in view, the user's name
// and (once a day) the service's media limits, and one status update with the image.
#pragma once

#include "publish/OAuth1Publisher.h"

namespace Nemro::Publish {

class TwitterPublisher : public OAuth1Publisher {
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
    const QString& StatusLink() const { return statusLink; }
    // The status text as sent: cut to the limit on a character boundary.
    static QString CutStatus(const QString& text, int limit);
    // The status's own address from the address of its photo page.
    static QString StatusAddress(const QString& mediaAddress);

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
    void RetrieveUsername(const QByteArray& body);
    void Configuration(int status, const QByteArray& body);
    QNetworkRequest Request(const QString& path) const;

    QString statusLink;
    int charactersReserved = 25;
    ePublisherState state = CheckingLogin;
};

}  // namespace Nemro::Publish
