// Publishing to Facebook: the OAuth 2 implicit grant in the log-in view (with a state of this
// dialog's own), the granted permissions, the user's albums and the pages the user may publish
// for with their albums, album creation (never public unless the user chose so at the service)
// and one photo upload with a message.
#pragma once

#include <QMap>
#include <QVector>

#include "publish/PublishDialog.h"

class QComboBox;

namespace Nemro::Publish {

class FacebookPublisher : public PublishDialog {
    Q_OBJECT
public:
    enum ePublisherState : int32_t {
        PreparingImage = 0,
        LoginNeeded = 1,
        CheckingLogin = 2,
        CheckingPermissions = 3,
        Authorizing = 4,
        ReadingAlbums = 5,
        ReadingPageAlbums = 6,
        ReadingPages = 7,
        CreatingAlbum = 8,
        ReadyToPost = 9,
        Uploading = 10,
        PermissionsNeeded = 11,
        Published = 12
    };
    struct AlbumItem {
        QString name;
        QString id;  // empty: a separator
    };
    struct PageItem {
        QString name;
        QString id;
        QString accessToken;
        QVector<AlbumItem> albums;
    };

    explicit FacebookPublisher(QWidget* parent);

    void reset() override;
    ePublisherState State() const { return state; }
    const QString& ErrorText() const { return errorText; }
    const QString& PhotoLink() const { return photoLink; }
    const QVector<PageItem>& Pages() const { return pages; }
    uint32_t Permissions() const { return permissions; }
    QComboBox* PageCombo() const { return pageCombo; }

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnSignOut() override;
    void OnCallbackCaught(const QUrl& url) override;
    virtual void OnPageComboChanged(int index);

private:
    void SetState(ePublisherState s);
    void Fail(const QString& text);
    bool MultiPage() const;
    int CurrentPage() const;
    QNetworkRequest GraphRequest(const QString& pathAndQuery, const QString& token) const;
    void GetPermissions();
    // The lists come in pages: `after` is the cursor of the page to read ("" for the first).
    void GetPagesList(const QString& after = QString());
    void GetPageAlbumsList(const QString& id, const QString& token, bool ofAPage, const QString& after = QString());
    void CreateAlbum(const QString& name);
    void UploadImage(const QString& target);
    bool RetrieveUsername(const QByteArray& body);
    void RetrievePermissions(const QByteArray& body);
    // Each reads one page of its list and asks for the next one, if any.
    void RetrieveAlbums(const QString& id, const QByteArray& body, bool intoFirst, const QString& after);
    void RetrievePages(const QByteArray& body, const QString& after);
    void AskLogin();
    void CheckLoginReply(const QStringList& pieces);

    ServiceEndpoints endpoints;
    QString loginSuccessUrl;
    QString oauthState;
    QString errorText;
    QString accessToken;
    QString photoLink;
    QString lastAlbum;
    int pendingAlbumReplies = 0;
    // Pages of each list read so far, bounded by MaxListPages.
    QMap<QString, int> listPagesRead;
    bool pagesPending = false;
    QString lastPage;
    ePublisherState state = LoginNeeded;
    uint32_t permissions = 0;
    bool rerequestPermissions = false;
    QVector<PageItem> pages;
    QComboBox* pageCombo = nullptr;
};

}  // namespace Nemro::Publish
