// Publishing to Flickr: the frob sign-in in the log-in view (the frob handed back must be the one
// this dialog asked for), the token check, and one photo upload with a description; every call
// carries the MD5 signature made with the application's shared secret.
#pragma once

#include "publish/PublishDialog.h"

class QDomElement;

namespace Nemro::Publish {

class FlickrPublisher : public PublishDialog {
    Q_OBJECT
public:
    using Params = QList<QPair<QString, QString>>;
    enum ePublisherState : int32_t {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingLogin = 2,
        RequestingFrob = 3,
        Authorizing = 4,
        RequestingToken = 5,
        ReadyToUpload = 6,
        Uploading = 7,
        Published = 8
    };

    explicit FlickrPublisher(QWidget* parent);

    // The signature: MD5 of the secret and every key and value in sorted order (sorts the list).
    static QString GetApiSig(Params& params, const QString& secret);
    // The sorted pairs and "api_sig" last, joined as a form body (values percent-encoded).
    static QString GetParamStr(Params& params, const QString& secret);

    ePublisherState State() const { return state; }
    const QString& ErrorText() const { return errorText; }
    const QString& EditUrl() const { return editUrl; }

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
    void Fail(const QString& text);
    void SendRest(Params params, ePublisherState next);
    void ExchangeFrob();
    // Parses the reply; false (with the failure stored) when it is not XML.
    bool ParseReply(const QByteArray& body, QDomElement& root);
    void ShowUserName(const QString& name);

    ServiceEndpoints endpoints;
    QString makerUrl;
    QString ownerCookieDomain;
    QString errorText;
    QString authToken;
    QString authFrob;
    QString editUrl;
    ePublisherState state = LoginNeeded;
};

}  // namespace Nemro::Publish
