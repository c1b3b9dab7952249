#include "publish/OAuth1.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QUuid>

namespace Nemro::Publish {

QByteArray hmacSha1(QByteArray key, QByteArray message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toBase64();
}

QByteArray PercentEncode(const QString& text) { return QUrl::toPercentEncoding(text); }

QString OAuth1Signature(OAuthParams& params, const QString& url, const QString& method,
                        const QString& consumerSecret, const QString& tokenSecret)
{
    std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    QString joined;
    for (const auto& p : params) {
        if (!joined.isEmpty()) joined += QLatin1Char('&');
        joined += p.first + QLatin1Char('=') + p.second;
    }
    const QByteArray base = method.toUtf8() + '&' + PercentEncode(url) + '&' + PercentEncode(joined);
    // Both secrets are encoded before they are joined (RFC 5849 3.4.2).
    const QByteArray key = PercentEncode(consumerSecret) + '&' + PercentEncode(tokenSecret);
    return QString::fromLatin1(hmacSha1(key, base));
}

QByteArray OAuth1Header(OAuthParams& params, const QString& url, const QString& method,
                        const OAuth1Credentials& credentials, bool withCallback, bool withToken,
                        const QString& token, const QString& tokenSecret, QString nonce, QString timestamp)
{
    if (nonce.isEmpty()) nonce = QUuid::createUuid().toString();
    if (timestamp.isEmpty()) timestamp = QString::number(QDateTime::currentSecsSinceEpoch());
    auto add = [&](const char* name, const QString& value) {
        params.append({QString::fromLatin1(name), QString::fromLatin1(PercentEncode(value))});
    };
    add("oauth_consumer_key", credentials.consumerKey);
    if (withCallback) add("oauth_callback", credentials.callback);
    add("oauth_nonce", nonce);
    add("oauth_signature_method", QStringLiteral("HMAC-SHA1"));
    if (withToken) add("oauth_token", token);
    add("oauth_timestamp", timestamp);
    add("oauth_version", QStringLiteral("1.0"));
    const QString signature = OAuth1Signature(params, url, method, credentials.consumerSecret, tokenSecret);
    add("oauth_signature", signature);
    QByteArray header = "OAuth ";
    for (const auto& p : params)
        if (p.first.contains(QLatin1String("oauth")))
            header += p.first.toUtf8() + "=\"" + p.second.toUtf8() + "\", ";
    header.chop(2);
    return header;
}

}  // namespace Nemro::Publish
