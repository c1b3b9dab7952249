/*
 * Does the part of publishing that is the same for every service: builds the form, wires the
 * signals, encodes the image in a worker thread and sends requests, while a derived publisher
 * drives the steps through the virtual slots. A show made by the program starts that sequence
 * through OnShowBegins. The image goes through SetDataSource, StartSaving and WaitSaving, in that
 * order, and ends up in imageBytes. Requests are recorded in m_inFlight and their replies come
 * back through one slot, OnReplyFinished. done() sets m_cancelled, which also ends a wait for the
 * encode.
 */
#include "publish/PublishDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QDir>
#include <QHttpMultiPart>
#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "datastorage/qtbridge/QImageBridge.h"
#include "gui/StyledButtons.h"
#include "settings/AppVars.h"
#include "style/StyleManager.h"

// The loader animation and the service marks (drawn by tools/make_publish_images.py), compiled
// into this static library from publish.qrc: registered before the first dialog uses them.
static void initPublishResources() { Q_INIT_RESOURCE(publish); }

namespace Nemro::Publish {

namespace PublishDialogLocal {
// A function-local static is built at the first call, so it does not depend on the order in which
// other translation units initialise their statics.
PublishContext& context()
{
    static PublishContext c;
    return c;
}
}  // namespace PublishDialogLocal

// The context is copied into the static. The dialog's constructor picks its store, log-in view and
// cookie file from it, so it has to be set before the dialog is made.
void SetPublishContext(const PublishContext& context) { PublishDialogLocal::context() = context; }
const PublishContext& GetPublishContext() { return PublishDialogLocal::context(); }

PublishDialog::PublishDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    // The wrapper stands at global scope because Q_INIT_RESOURCE cannot be used inside a
    // namespace. It has to run before the QMovie below opens its resource path.
    initPublishResources();
    const PublishContext& ctx = GetPublishContext();
    // A store from the context is shared by the dialogs made with it; without one, the dialog
    // creates its own.
    settings = ctx.settings ? ctx.settings
                            : std::make_shared<PublisherSettings>(PublisherSettings::DefaultFilePath(),
                                                                  std::make_shared<KeychainSecretStore>());
    ui = new Ui_publishui;
    ui->setupUi(this);
    ui->logoLabel->hide();
    ui->copyrightLabel->hide();
    ui->albumCheckBox->hide();
    // Stays off until OnLoadFinished learns from the view that there is a page to go back to.
    ui->btnBack->setEnabled(false);
    ui->comboBox->setIconSize(QSize(0, 0));
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    setSizeGripEnabled(true);

    // The buffer writes straight into the member imageBytes, so encodedImage() and WaitSaving see
    // the encoder's output without a copy.
    imageBuffer = new QBuffer(&imageBytes);

    if (!ui->webkitWidget->layout()) {
        auto* box = new QVBoxLayout(ui->webkitWidget);
        box->setContentsMargins(0, 0, 0, 0);
    }
    webView = ctx.makeLoginView ? ctx.makeLoginView(ui->webkitWidget) : MakeWebEngineLoginView(ui->webkitWidget);
    ui->webkitWidget->layout()->addWidget(webView->widget());
    connect(webView, &LoginView::loadStarted, this, &PublishDialog::OnLoadStarted);
    connect(webView, &LoginView::loadFinished, this, &PublishDialog::OnLoadFinished);
    connect(webView, &LoginView::callbackCaught, this, &PublishDialog::OnCallbackCaught);
    connect(webView, &LoginView::linkClicked, this, &PublishDialog::linkClicked);

    // The label is a child of the view but in no layout, so it floats over the page. Its place is
    // therefore computed by hand, in SetWebView and in resizeEvent.
    loaderLabel = new QLabel(webView->widget());
    auto* movie = new QMovie(QStringLiteral(":/images/loader.gif"), QByteArray(), loaderLabel);
    loaderLabel->setMovie(movie);
    movie->start();
    loaderLabel->hide();

    networkManager = new QNetworkAccessManager(this);
    cookieJar = new PermaNetworkCookieJar(networkManager);
    // Without persistent cookies the jar gets no file path from here, although LoadCookies and, in
    // the destructor, SaveCookies are still called.
    if (ctx.persistentCookies)
        cookieJar->SetFilePath(ctx.cookieFile.isEmpty() ? PermaNetworkCookieJar::DefaultFilePath() : ctx.cookieFile);
    cookieJar->LoadCookies();
    // The manager takes ownership of its jar, which is why the destructor never deletes it. The
    // log-in view is handed the same object.
    networkManager->setCookieJar(cookieJar);
    webView->setCookieJar(cookieJar);

    connect(ui->btnLogin, &QPushButton::clicked, this, &PublishDialog::OnLoginPressed);
    connect(ui->btnUpload, &QPushButton::clicked, this, &PublishDialog::OnUploadPressed);
    connect(ui->btnCancel, &QPushButton::clicked, this, &PublishDialog::OnCancelPressed);
    connect(ui->btnFinish, &QPushButton::clicked, this, &PublishDialog::OnFinishPressed);
    connect(ui->btnEdit, &QPushButton::clicked, this, &PublishDialog::OnEditPressed);
    connect(ui->btnSignOut, &QPushButton::clicked, this, &PublishDialog::OnSignOut);
    connect(ui->btnBack, &QPushButton::clicked, this, &PublishDialog::OnBackPressed);
    // These two slots act on each other: choosing another combo entry unchecks the box, and that
    // change makes OnNewAlbumChecked turn the combo read-only again.
    connect(ui->albumCheckBox, &QCheckBox::stateChanged, this, &PublishDialog::OnNewAlbumChecked);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PublishDialog::OnComboChanged);
    // The manager reports the end of every request here, whatever it was for, so a publisher must
    // tell from its own state which answer it holds.
    connect(networkManager, &QNetworkAccessManager::finished, this, &PublishDialog::OnReplyFinished);
    connect(networkManager, &QNetworkAccessManager::sslErrors, this, &PublishDialog::OnSslErrors);

    ui->textEdit->setPlainText(tr("Made with ") + QLatin1Char(' ') + AppVars::companyName() + QLatin1Char(' ') +
                               AppVars::applicationName());
    ui->comboLabel->hide();
    ui->comboBox->hide();
    // A plain box frame is drawn in the WindowText colour, so that role is replaced by the darker
    // frame colour in the three colour groups, for the preview label alone.
    QPalette pal = palette();
    const QBrush frame(pal.color(QPalette::Inactive, QPalette::Dark));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) pal.setBrush(group, QPalette::WindowText, frame);
    ui->pixmapLabel->setPalette(pal);
}

PublishDialog::~PublishDialog()
{
    // abort() can emit finished() at once. The derived publisher is already destroyed here, so the
    // virtual OnReplyFinished resolves to the empty one of this class.
    abortAll();
    cookieJar->SaveCookies();
    settings->Sync();
    if (saveThread) {
        if (saveThread->isRunning()) {
            // The encoder holds imageBuffer, so it is told to stop and waited for before the
            // buffer is deleted below.
            saveThread->progress.setStop(true);
            saveThread->quit();
            saveThread->wait();
        }
        delete saveThread;
    }
    delete imageBuffer;
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

void PublishDialog::abortAll()
{
    // The list is copied and emptied first because abort() can run OnReplyFinished at once, and a
    // handler that sends a new request appends to m_inFlight during the loop. The QPointer entries
    // turn null when a reply is deleted, and finished replies are skipped.
    const auto replies = m_inFlight;
    m_inFlight.clear();
    for (const QPointer<QNetworkReply>& r : replies)
        if (r && r->isRunning()) r->abort();
}

// accept() and reject() both end here, so closing after a successful upload takes the same path as
// Cancel.
void PublishDialog::done(int result)
{
    // Nothing more is sent once the user has left: a wait for the encode ends without an
    // upload, and the replies still in flight are aborted.
    m_cancelled = true;
    abortAll();
    if (webView) webView->stop();
    QDialog::done(result);
}

void PublishDialog::PutSettingValue(const QString& group, const QString& key, const QString& value)
{
    settings->PutSettingValue(group, key, value);
}

QString PublishDialog::GetSettingValue(const QString& group, const QString& key, const QString& defaultValue)
{
    return settings->GetSettingValue(group, key, defaultValue);
}

void PublishDialog::RemoveSettingValue(const QString& group, const QString& key)
{
    settings->RemoveSettingValue(group, key);
}

void PublishDialog::PurgeCookiesForDomain(const QString& domain)
{
    // The view and the jar are purged separately; clearing only one would leave the domain's
    // cookies in the other.
    webView->deleteCookiesForDomain(domain);
    cookieJar->purgeCookiesForDomain(domain);
}

QString PublishDialog::FailureText(const QString& reason, const QString& errorLine) const
{
    // The reason is matched as an exact, untranslated string, so whoever reports a missing
    // configuration has to use this very text.
    if (reason == QLatin1String("Service is not configured")) {
        QSettings* s = settings ? settings->GetSettings() : nullptr;
        const QString file = QDir::toNativeSeparators(s ? s->fileName() : QStringLiteral("Publish.conf"));
        return tr("%1 is not configured: its addresses and client id go in the group \"Endpoints/%1\" of %2.")
            .arg(serviceName, file);
    }
    if (reason.isEmpty())
        return errorLine;
    return errorLine + QLatin1Char('\n') + reason;
}

ServiceEndpoints PublishDialog::ReadEndpoints(const QString& service, const ServiceEndpoints& defaults)
{
    const QString group = QStringLiteral("Endpoints/") + service;
    QSettings* s = settings->GetSettings();
    s->beginGroup(group);
    ServiceEndpoints e;
    e.apiUrl = s->value(QStringLiteral("api_url"), defaults.apiUrl).toString();
    // An empty default for the log-in or upload address falls back to the API address just read,
    // so a changed api_url moves these too unless they have a value of their own.
    e.authUrl = s->value(QStringLiteral("auth_url"), defaults.authUrl.isEmpty() ? e.apiUrl : defaults.authUrl).toString();
    e.uploadUrl = s->value(QStringLiteral("upload_url"), defaults.uploadUrl.isEmpty() ? e.apiUrl : defaults.uploadUrl).toString();
    e.callbackUrl = s->value(QStringLiteral("callback_url"), defaults.callbackUrl).toString();
    e.clientId = s->value(QStringLiteral("client_id"), defaults.clientId).toString();
    e.cookieDomain = s->value(QStringLiteral("cookie_domain"), defaults.cookieDomain).toString();
    bool ok = false;
    const int t = s->value(QStringLiteral("timeout_ms"), defaults.timeoutMs).toInt(&ok);
    // Accepts 1 to 600000 ms: 45000 is kept, while 0, 600001 or a text that is no number gives the
    // default.
    e.timeoutMs = ok && t > 0 && t <= 600000 ? t : defaults.timeoutMs;
    s->endGroup();
    e.clientSecret = settings->GetSettingValue(group, QStringLiteral("client_secret"), QString());
    // Kept in the member as well, since SendRequest and SendMultipart take their limit from there.
    // Requests sent before this call use the initial 30000.
    timeoutMs = e.timeoutMs;
    return e;
}

QNetworkReply* PublishDialog::SendRequest(const QByteArray& verb, QNetworkRequest request, const QByteArray& body)
{
    // The limit counts time without any transferred data, not the whole duration, so a slow but
    // moving upload is not cut off.
    request.setTransferTimeout(timeoutMs);
    // A redirect is not followed: the reply finishes with its 3xx status, and the request's
    // headers and body are not sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A body given with GET is ignored.
    QNetworkReply* reply = verb == "GET" ? networkManager->get(request)
                                         : networkManager->sendCustomRequest(request, verb, body);
    pendingReply = reply;
    m_inFlight.append(reply);
    return reply;
}

QNetworkReply* PublishDialog::SendMultipart(QNetworkRequest request, QHttpMultiPart* body)
{
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = networkManager->post(request, body);
    // The manager reads the parts while uploading but does not own them. Parented to the reply,
    // they live exactly as long as needed, and the caller must not delete them.
    body->setParent(reply);
    pendingReply = reply;
    m_inFlight.append(reply);
    return reply;
}

bool PublishDialog::OpenLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

void PublishDialog::ResizeForState(int width, int height)
{
    const double scale = Style::StyleManager::StyleScale();
    // Fractions are cut off: a width of 505 at scale 1.5 becomes 757.
    resize(int(width * scale), int(height * scale));
}

// Also re-centres the dialog, using its current size, so a ResizeForState that belongs to the same
// step has to come first.
void PublishDialog::SetWebView(bool show)
{
    ui->webkitWidget->setVisible(show);
    ui->btnBack->setVisible(show);
    QWidget* view = webView->widget();
    loaderLabel->move(view->width() / 2 - loaderLabel->width() / 2, view->height() / 2 - loaderLabel->height() / 2);
    // Centred on one screen, the one of the window it belongs to: the whole desktop's centre lies
    // on the seam between two monitors, and a screen right of or below another has an origin.
    if (const QScreen* screen = PlacementScreen()) move(CentredOn(screen->availableGeometry(), size()));
}

QPoint PublishDialog::CentredOn(const QRect& area, const QSize& size)
{
    // For an area at (1920, 0) of 1920 x 1080 and a dialog of 505 x 296: x = 1920 + 960 - 252 =
    // 2628, y = 0 + 540 - 148 = 392.
    return QPoint(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
}

QScreen* PublishDialog::PlacementScreen() const
{
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        if (QScreen* s = owner->screen()) return s;
    if (QScreen* s = screen()) return s;
    return QGuiApplication::primaryScreen();
}

void PublishDialog::resizeEvent(QResizeEvent* event)
{
    QWidget* view = webView->widget();
    loaderLabel->move(view->width() / 2 - loaderLabel->width() / 2, view->height() / 2 - loaderLabel->height() / 2);
    QDialog::resizeEvent(event);
}

void PublishDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not restart the publishing steps. The 50 ms let the window appear first;
    // with this as receiver, the timer does nothing once the dialog is gone.
    if (!event->spontaneous()) QTimer::singleShot(50, this, &PublishDialog::OnShowBegins);
}

void PublishDialog::OnCancelPressed()
{
    webView->stop();
    reject();
}

void PublishDialog::OnFinishPressed() { accept(); }

void PublishDialog::OnBackPressed() { webView->back(); }

void PublishDialog::OnSslErrors(QNetworkReply*, const QList<QSslError>&)
{
    // No certificate error is ignored: the connection ends with its network error.
}

void PublishDialog::OnUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    qint64 s = bytesSent, t = bytesTotal;
    // QProgressBar takes int, so both values are divided by ten until the total fits: 25000000
    // with 12500000 sent becomes 2500000 with 1250000, the same proportion.
    while (t > 8000000) {
        s /= 10;
        t /= 10;
    }
    if (ui->progressBar->maximum() != t) ui->progressBar->setMaximum(int(t));
    ui->progressBar->setValue(int(s));
}

void PublishDialog::OnNewAlbumChecked(int state)
{
    if (!ui->comboBox) return;  // a publisher that shows folders in its place
    ui->comboBox->setEditable(state == Qt::Checked);
    if (state == Qt::Checked) ui->comboBox->setEditText(tr("New Album"));
}

void PublishDialog::OnComboChanged(int) { ui->albumCheckBox->setCheckState(Qt::Unchecked); }

void PublishDialog::OnLoadStarted() { loaderLabel->show(); }

void PublishDialog::OnLoadFinished(bool)
{
    loaderLabel->hide();
    ui->btnBack->setEnabled(webView->canGoBack());
}

void PublishDialog::linkClicked(const QUrl& url) { webView->load(url); }

void PublishDialog::SetDataSource(Document::shared_ptr<Document::MetaData> metadata, const DS::DataPyramid& pyramid)
{
    // Only the address is kept, so the pyramid must outlive its use in StartSaving. Null metadata
    // is allowed and leaves imageName unchanged.
    dataSource = &pyramid;
    metaData = metadata;
    if (metaData) {
        const QString name = ImageBaseName(metaData);
        if (!name.isEmpty()) imageName = name;
    }
    imageFormat = ChooseImageFormat(pyramid);
}

void PublishDialog::StartSaving()
{
    // The thread object stays set after it has finished, so a dialog encodes once and later calls
    // do nothing.
    if (!dataSource || dataSource->levelCount() < 1 || saveThread) return;
    ui->progressBar->setRange(0, 10000);
    ui->progressBar->setValue(0);
    const DS::PyramidLevel& first = dataSource->level(0);
    const int side = int(Style::StyleManager::StyleScale() * 200.0);
    // The level index is clamped to the last one: with 4 levels, a result of 5 becomes 3. A
    // preview that cannot be converted is just not shown, and the encode still starts.
    const int k = std::min(PreviewLevel(QSize(first.width(), first.height()), side), dataSource->levelCount() - 1);
    QImage preview;
    if (DS::DataStorage2QImage(preview, dataSource->level(k), true) && !preview.isNull())
        ui->pixmapLabel->setPixmap(QPixmap::fromImage(preview.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    const DS::PixelPlane plane = UploadPlane(*dataSource, sizeLimit);
    imageBuffer->open(QIODevice::WriteOnly);
    PublishEncodeOptions options;
    QSettings* s = settings->GetSettings();
    // Location data is left out unless the user's settings ask for it.
    options.keepGps = s->value(QStringLiteral("Options/keep_location"), false).toBool();
    saveThread = new SaveThread(imageBuffer, imageFormat, plane, metaData, options);
    saveThread->start(QThread::InheritPriority);
}

bool PublishDialog::WaitSaving()
{
    while (saveThread && saveThread->isRunning() && !m_cancelled) {
        QThread::msleep(100);
        ui->progressBar->setValue(saveThread->progress.progressBarDone());
        // Handling events here lets a click on Cancel reach done(), whose flag ends the loop at
        // its next test. Other slots of the dialog can run inside this call too.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (saveThread && saveThread->isRunning()) {
        // Cancelled while waiting: the encode stops, nothing is sent.
        saveThread->progress.setStop(true);
        // The thread must have ended before the buffer it writes to is closed.
        saveThread->wait();
    }
    imageBuffer->close();
    const bool ok = saveThread && saveThread->Succeeded() && !imageBytes.isEmpty() && !m_cancelled;
    // A failed encode leaves no partial image behind for encodedImage().
    if (!ok && !m_cancelled) imageBytes.clear();
    return ok;
}

}  // namespace Nemro::Publish
