// The modal dialog in which the user publishes the current image to one web service, and the
// base of the publishers. It owns the form, the log-in view, the network access manager with
// the cookie jar, the publisher settings, the encode thread and its buffer. Every request a
// publisher sends goes through SendRequest, so that Cancel and the end of the dialog abort what
// is still in flight; every secure connection is verified, no certificate error is ignored.
#pragma once

#include <memory>

#include <QBuffer>
#include <QDialog>
#include <QList>
#include <QNetworkReply>
#include <QPointer>
#include <QSslError>
#include <QUrl>

#include "publish/LoginView.h"
#include "publish/PermaNetworkCookieJar.h"
#include "publish/PublishForm.h"
#include "publish/PublisherSettings.h"
#include "publish/SaveThread.h"

class QNetworkAccessManager;
class QLabel;
class QMovie;
class QHttpMultiPart;

namespace Nemro::Publish {

// What the dialogs are made with: the store, the log-in view, the cookie file. Empty members
// take the defaults (the user's settings file and keyring, the web engine, the data folder).
struct PublishContext {
    std::shared_ptr<PublisherSettings> settings;
    LoginViewFactory makeLoginView;
    QString cookieFile;
    bool persistentCookies = true;
};
void SetPublishContext(const PublishContext& context);
const PublishContext& GetPublishContext();

// A service's addresses and application credentials: settings of the group "Endpoints/<service>"
// (the secret through the keyring); nothing is built in but the services' historic hosts.
struct ServiceEndpoints {
    QString apiUrl;
    QString authUrl;
    QString uploadUrl;
    QString callbackUrl;
    QString clientId;
    QString clientSecret;
    QString cookieDomain;
    int timeoutMs = 30000;
    bool Configured() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }
};

class PublishDialog : public QDialog {
    Q_OBJECT
public:
    explicit PublishDialog(QWidget* parent);
    ~PublishDialog() override;

    void SetDataSource(Document::shared_ptr<Document::MetaData> metadata, const DS::DataPyramid& pyramid);
    virtual void reset() {}

    PublisherSettings* GetSettings() { return settings.get(); }
    void PutSettingValue(const QString& group, const QString& key, const QString& value);
    QString GetSettingValue(const QString& group, const QString& key, const QString& defaultValue);
    void RemoveSettingValue(const QString& group, const QString& key);
    void PurgeCookiesForDomain(const QString& domain);

    Ui_publishui* form() const { return ui; }
    LoginView* loginView() const { return webView; }
    QNetworkAccessManager* network() const { return networkManager; }
    const QByteArray& encodedImage() const { return imageBytes; }

protected slots:
    virtual void OnShowBegins() {}
    virtual void OnFileSaved() {}
    virtual void OnLoginPressed() {}
    virtual void OnUploadPressed() {}
    virtual void OnCancelPressed();
    virtual void OnFinishPressed();
    virtual void OnEditPressed() {}
    virtual void OnBackPressed();
    virtual void OnReplyFinished(QNetworkReply*) {}
    virtual void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    virtual void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    virtual void OnSaveProgressUpdate() {}
    virtual void OnSignOut() {}
    virtual void OnNewAlbumChecked(int state);
    virtual void OnComboChanged(int index);
    virtual void OnLoadStarted();
    virtual void OnLoadFinished(bool ok);
    // A link that the page wanted in a new window: loaded in the log-in view, as every link is.
    virtual void linkClicked(const QUrl& url);
    // A navigation of the log-in view to a callback address, caught before it left.
    virtual void OnCallbackCaught(const QUrl&) {}

public:
    // Where a dialog of `size` stands centred on `area` (a screen's place on the desktop, its
    // origin included), every halving an integer division.
    static QPoint CentredOn(const QRect& area, const QSize& size);
    // The screen the dialog is centred on: its owner window's, else its own, else the primary one.
    QScreen* PlacementScreen() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    void SetWebView(bool show);
    void StartSaving();
    // Waits for the encode; true only when it finished whole and the dialog was not cancelled
    // meanwhile. The buffer is closed in every case.
    bool WaitSaving();
    void ResizeForState(int width, int height);

    // What the dialog says for a failure with `reason`: for a service without endpoints where
    // to give them, otherwise `errorLine` (the service's "An error occurred!") and the reason.
    QString FailureText(const QString& reason, const QString& errorLine) const;
    // Reads the service's endpoints with the defaults given.
    ServiceEndpoints ReadEndpoints(const QString& service, const ServiceEndpoints& defaults);
    // Sends through the dialog's manager with the service's time limit; the reply becomes
    // pendingReply and is aborted when the dialog ends.
    QNetworkReply* SendRequest(const QByteArray& verb, QNetworkRequest request, const QByteArray& body = QByteArray());
    QNetworkReply* SendMultipart(QNetworkRequest request, QHttpMultiPart* body);
    // Opens a link of a reply in the browser: only https.
    static bool OpenLink(const QString& link);
    bool Cancelled() const { return m_cancelled; }

    Ui_publishui* ui = nullptr;
    QString imageFormat;
    QString imageName;
    QString serviceName;
    QNetworkAccessManager* networkManager = nullptr;
    QSize sizeLimit{0, 0};
    LoginView* webView = nullptr;
    QLabel* loaderLabel = nullptr;
    QBuffer* imageBuffer = nullptr;
    QByteArray imageBytes;
    SaveThread* saveThread = nullptr;
    const DS::DataPyramid* dataSource = nullptr;
    QPointer<QNetworkReply> pendingReply;
    PermaNetworkCookieJar* cookieJar = nullptr;
    Document::shared_ptr<Document::MetaData> metaData;
    std::shared_ptr<PublisherSettings> settings;
    int timeoutMs = 30000;

private:
    void abortAll();
    QList<QPointer<QNetworkReply>> m_inFlight;
    bool m_cancelled = false;
};

}  // namespace Nemro::Publish
