#include "publish/TwitterPublisher.h"

#include <QRegularExpression>

#include <QDate>
#include <QHttpMultiPart>
#include <QLabel>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "publish/JsonItem.h"

namespace Nemro::Publish {

namespace TwitterPublisherLocal {
const QString Group = QStringLiteral("Twitter");
}

TwitterPublisher::TwitterPublisher(QWidget* parent) : OAuth1Publisher(parent)
{
    serviceName = TwitterPublisherLocal::Group;
    setWindowTitle(tr("%1 Publishing").arg(serviceName));
    ServiceEndpoints defaults;
    defaults.apiUrl = QStringLiteral("https://api.twitter.com");
    defaults.callbackUrl = QStringLiteral("http://127.0.0.1/sign-in-with-twitter/");
    defaults.cookieDomain = QStringLiteral("twitter.com");
    endpoints = ReadEndpoints(serviceName, defaults);
    webView->setCatchPrefixes({endpoints.callbackUrl});
    ReadStoredToken();
    QSettings* s = GetSettings()->GetSettings();
    s->beginGroup(serviceName);
    charactersReserved = std::clamp(s->value(QStringLiteral("characters_reserved"), 25).toInt(), 0, 139);
    const QSize limit = s->value(QStringLiteral("size_limit"), QSize(0, 0)).toSize();
    sizeLimit = limit.width() > 0 && limit.height() > 0 && limit.width() <= 65536 && limit.height() <= 65536 ? limit
                                                                                                           : QSize(0, 0);
    s->endGroup();
    SetState(CheckingLogin);
}

QNetworkRequest TwitterPublisher::Request(const QString& path) const { return QNetworkRequest(QUrl(endpoints.apiUrl + path)); }

OAuth1Publisher::OAuth1Legs TwitterPublisher::Legs() const
{
    OAuth1Legs legs;
    legs.requestTokenUrl = endpoints.apiUrl + QStringLiteral("/oauth/request_token");
    legs.authorizeUrl = endpoints.authUrl + QStringLiteral("/oauth/authenticate");
    legs.accessTokenUrl = endpoints.apiUrl + QStringLiteral("/oauth/access_token");
    legs.verifierSigned = false;
    legs.accessTokenError = "Can't get access token";
    return legs;
}

void TwitterPublisher::EnterSignInStep(eSignInStep step)
{
    switch (step) {
    case eSignInStep::LoginNeeded: SetState(LoginNeeded); break;
    case eSignInStep::RequestingToken: SetState(RequestingToken); break;
    case eSignInStep::Authorizing: SetState(Authorizing); break;
    case eSignInStep::RequestingAccessToken: SetState(RequestingAccessToken); break;
    }
}

void TwitterPublisher::SetState(ePublisherState s)
{
    state = s;
    ui->btnLogin->setVisible(s == LoginNeeded);
    ui->btnUpload->setVisible(s == ReadyToPost);
    ui->btnEdit->setVisible(s == Published && !statusLink.isEmpty());
    ui->btnFinish->setVisible(s == Published);
    ui->btnCancel->setVisible(s != Published);
    ui->progressBar->setVisible(s == PreparingImage || s == Uploading);
    ui->textEdit->setVisible(s == ReadyToPost);
    ui->textLabel->setVisible(s != Authorizing);
    ui->pixmapLabel->setVisible(s == ReadyToPost);
    ui->usernameLabel->setVisible(s == ReadyToPost);
    ui->btnSignOut->setVisible(s == ReadyToPost);
    if (s == ReadyToPost)
        ResizeForState(450, 280);
    else if (s == Authorizing)
        ResizeForState(1024, 700);
    else
        ResizeForState(300, 100);
    SetWebView(s == Authorizing);
    switch (s) {
    case PreparingImage: ui->textLabel->setText(tr("Preparing image...")); break;
    case LoginNeeded:
        ui->textLabel->setText(errorText.isEmpty() ? tr("Press 'Login' to log in %1").arg(serviceName)
                                                   : FailureText(errorText, tr("An error occurred!")));
        break;
    case ReadyToPost: ui->textLabel->setText(tr("Write something:")); break;
    case Uploading: ui->textLabel->setText(tr("Uploading...")); break;
    case Published: ui->textLabel->setText(tr("Image published. Press 'Show' to check it out")); break;
    default: ui->textLabel->setText(tr("Connecting...")); break;
    }
}

void TwitterPublisher::OnShowBegins()
{
    if (sizeLimit.width() > 0 && sizeLimit.height() > 0) StartSaving();
    OnLoginPressed();
}

void TwitterPublisher::OnLoginPressed()
{
    errorText.clear();
    if (!endpoints.Configured()) {
        Fail("Service is not configured");
        return;
    }
    const QString url = endpoints.apiUrl + QStringLiteral("/1.1/account/verify_credentials.json");
    QNetworkRequest r(url);
    r.setRawHeader("Authorization", GetOAuthHeader(url, QStringLiteral("GET"), false, true));
    SendRequest("GET", r);
    SetState(CheckingLogin);
}

void TwitterPublisher::RetrieveUsername(const QByteArray& body)
{
    JsonItem root;
    if (!root.Parse(body)) return;
    const JsonItem* name = root.getMember(QStringLiteral("name"));
    if (!name || name->GetType() != JsonItem::String) return;
    ui->usernameLabel->setText(tr("You've signed in as ") + QLatin1Char(' ') + name->getValue());
}

void TwitterPublisher::Configuration(int status, const QByteArray& body)
{
    const bool startEncode = !(sizeLimit.width() > 0 && sizeLimit.height() > 0);
    JsonItem root;
    if (status == 200 && root.Parse(body)) {
        charactersReserved = std::clamp(root.getMemberValue(QStringLiteral("characters_reserved_per_media")).toInt(), 0, 139);
        QSize limit = sizeLimit;
        if (const JsonItem* sizes = root.getMember(QStringLiteral("photo_sizes")))
            if (const JsonItem* large = sizes->getMember(QStringLiteral("large")))
                limit = QSize(large->getMemberValue(QStringLiteral("w")).toInt(), large->getMemberValue(QStringLiteral("h")).toInt());
        if (limit.width() > 65536 || limit.height() > 65536) limit = QSize(0, 0);
        if (startEncode) sizeLimit = limit;
        if (charactersReserved != 0 && limit.width() > 0 && limit.height() > 0) {
            QSettings* s = GetSettings()->GetSettings();
            s->beginGroup(serviceName);
            s->setValue(QStringLiteral("characters_reserved"), charactersReserved);
            s->setValue(QStringLiteral("size_limit"), limit);
            s->setValue(QStringLiteral("last_update"), QDate::currentDate());
            s->endGroup();
            GetSettings()->Sync();
        }
    }
    if (startEncode) {
        if (sizeLimit.width() < 1 || sizeLimit.height() < 1) sizeLimit = QSize(1024, 2048);
        StartSaving();
    }
    SetState(ReadyToPost);
}

void TwitterPublisher::OnReplyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != pendingReply) return;
    pendingReply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->error() == QNetworkReply::OperationCanceledError ? QByteArray() : reply->readAll();
    if (Cancelled()) return;
    switch (state) {
    case CheckingLogin:
        if (status == 200) {
            RetrieveUsername(body);
            QSettings* s = GetSettings()->GetSettings();
            const QDate last = s->value(serviceName + QStringLiteral("/last_update")).toDate();
            if (last == QDate::currentDate()) {
                if (!(sizeLimit.width() > 0 && sizeLimit.height() > 0)) sizeLimit = QSize(1024, 2048);
                StartSaving();
                SetState(ReadyToPost);
            } else {
                const QString url = endpoints.apiUrl + QStringLiteral("/1.1/help/configuration.json");
                QNetworkRequest r(url);
                r.setRawHeader("Authorization", GetOAuthHeader(url, QStringLiteral("GET"), false, true));
                SendRequest("GET", r);
                SetState(ReadingConfiguration);
            }
        } else {
            RequestToken();
        }
        break;
    case ReadingConfiguration: Configuration(status, body); break;
    case RequestingToken: RequestTokenReply(status, body); break;
    case RequestingAccessToken:
        if (AccessTokenReply(status, body)) OnLoginPressed();
        break;
    case Uploading:
        if (status != 200) {
            Fail("Can't upload image");
            break;
        }
        {
            JsonItem root;
            if (root.Parse(body)) {
                QString link = root.getMemberValue(QStringLiteral("expanded_url"));
                if (link.isEmpty())
                    if (const JsonItem* entities = root.getMember(QStringLiteral("entities")))
                        if (const JsonItem* media = entities->getMember(QStringLiteral("media")))
                            if (const JsonItem* first = media->getItem(0))
                                link = first->getMemberValue(QStringLiteral("expanded_url"));
                link = StatusAddress(link);
                // Only a secure link is offered.
                if (link.startsWith(QLatin1String("https://")) && QUrl(link, QUrl::StrictMode).isValid()) statusLink = link;
            }
        }
        SetState(Published);
        break;
    default: break;
    }
}

QString TwitterPublisher::StatusAddress(const QString& mediaAddress)
{
    // ".../<name>/status/<id>/photo/<n>": the photo page behind the status is its last two
    // segments; a name or anything else holding "photo" stays.
    static const QRegularExpression photoPage(QStringLiteral("^(https://[^/?#]+/[^?#]*/status/[0-9]+)/photo/[0-9]+/?$"));
    const QRegularExpressionMatch m = photoPage.match(mediaAddress);
    return m.hasMatch() ? m.captured(1) : mediaAddress;
}

QString TwitterPublisher::CutStatus(const QString& text, int limit)
{
    if (limit < 3) limit = 3;
    if (text.size() <= limit) return text;
    int keep = limit - 3;
    // Never split a surrogate pair.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep) + QStringLiteral("...");
}

void TwitterPublisher::OnUploadPressed()
{
    SetState(PreparingImage);
    const bool ready = WaitSaving();
    if (Cancelled()) return;
    if (!ready) {
        Fail("Can't prepare image");
        return;
    }
    const QString text = CutStatus(ui->textEdit->toPlainText(), 140 - charactersReserved);
    const QString fileName = (imageName.isEmpty() ? QStringLiteral("Image") : imageName) + QLatin1Char('.') + imageFormat;
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart status;
    status.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"status\""));
    status.setBody(text.toUtf8());
    multi->append(status);
    QHttpPart media;
    QByteArray safeName = fileName.toLatin1();
    safeName.replace('"', '_').replace('\r', '_').replace('\n', '_');
    media.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QByteArray("form-data; name=\"media[]\"; filename=\"") + safeName + '"');
    media.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    media.setBody(imageBytes);
    multi->append(media);
    const QString url = endpoints.uploadUrl + QStringLiteral("/1.1/statuses/update_with_media.json");
    QNetworkRequest r(url);
    r.setRawHeader("Authorization", GetOAuthHeader(url, QStringLiteral("POST"), false, true));
    QNetworkReply* reply = SendMultipart(r, multi);
    connect(reply, &QNetworkReply::uploadProgress, this, &TwitterPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void TwitterPublisher::OnEditPressed() { OpenLink(statusLink); }

}  // namespace Nemro::Publish
