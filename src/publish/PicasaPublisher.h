// Publishing to Picasa Web Albums (offered as "Google+"): the OAuth 2 authorization-code grant
// with a state and a PKCE verifier of this dialog's own, the refresh token kept for later runs,
// the user's albums with a default album made when missing, album creation and one photo upload
// as an Atom media post.
#pragma once

#include <QVector>

#include "publish/PublishDialog.h"

class QDomElement;

namespace Nemro::Publish {

class PicasaPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState : int32_t {
        PreparingImage = 0,
        LoginNeeded = 1,
        RefreshingToken = 2,
        Authorizing = 3,
        ExchangingCode = 4,
        ReadingUserInfo = 5,
        ReadingAlbums = 6,
        CreatingDefaultAlbum = 7,
        ReadyToUpload = 8,
        CreatingAlbum = 9,
        Uploading = 10,
        Published = 11
    };
    struct AlbumItem {
        QString title;
        QString feedUrl;
    };

    explicit PicasaPublisher(QWidget* parent);

    ePublisherState State() const { return state; }
    const QString& ErrorText() const { return errorText; }
    const QString& PhotoLink() const { return photoLink; }
    const QVector<AlbumItem>& Albums() const { return albums; }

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
    void ExchangeRefreshToken();
    void ExchangeCode();
    void GetUserInfo();
    void CreateAlbumEntry(const QString& title, ePublisherState next);
    void UploadImage(const QString& albumFeedUrl);
    bool ParseXml(const QByteArray& body, QDomElement& root, const QString& name);
    // An album's feed address from its entry; empty unless it is one of this user's feeds.
    QString FeedAddress(const QDomElement& entry) const;
    QNetworkRequest BearerRequest(const QString& url) const;

    ServiceEndpoints endpoints;
    QString plusUrl;
    QString mainCookieDomain;
    QString errorText;
    QString authCode;
    QString accessToken;
    QString refreshToken;
    QString defaultAlbumId;
    QString userId;
    QString photoLink;
    QString lastAlbum;
    QString oauthState;
    QByteArray codeVerifier;
    ePublisherState state = LoginNeeded;
    QVector<AlbumItem> albums;
};

}  // namespace Nemro::Publish
