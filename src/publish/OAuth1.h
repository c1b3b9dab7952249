// OAuth 1.0a request signing (RFC 5849) with HMAC-SHA1: the signature base string, the signing
// key (both secrets percent-encoded) and the "Authorization" header value.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace Nemro::Publish {

// Base64 of the HMAC-SHA1 digest (28 characters).
QByteArray hmacSha1(QByteArray key, QByteArray message);
// RFC 3986 unreserved set kept, every other UTF-8 byte as %XX.
QByteArray PercentEncode(const QString& text);

using OAuthParams = QList<QPair<QString, QString>>;

struct OAuth1Credentials {
    QString consumerKey;
    QString consumerSecret;
    QString callback;
};

// Sorts the list (name, then value) and signs; the values are already in their encoded form.
QString OAuth1Signature(OAuthParams& params, const QString& url, const QString& method,
                        const QString& consumerSecret, const QString& tokenSecret);

// Adds the OAuth parameters, signs and returns the header value. `nonce` and `timestamp` empty:
// a random UUID and the current time.
QByteArray OAuth1Header(OAuthParams& params, const QString& url, const QString& method,
                        const OAuth1Credentials& credentials, bool withCallback, bool withToken,
                        const QString& token, const QString& tokenSecret, QString nonce = QString(),
                        QString timestamp = QString());

}  // namespace Nemro::Publish
