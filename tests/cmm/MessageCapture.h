// Collects the messages the code under test sends through qDebug/qWarning/qCritical while the
// capture lives, so tests can check the fixed error texts.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Nemro::TestSupport {

class MessageCapture {
public:
    MessageCapture() { s_current = this; m_previous = qInstallMessageHandler(&handler); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); s_current = nullptr; }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return m_messages; }
    bool contains(const QString& text) const { return m_messages.contains(text); }
    QString joined() const { return m_messages.join(QStringLiteral(" | ")); }
    void clear() { m_messages.clear(); }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        if (s_current) s_current->m_messages.append(msg);
    }
    inline static MessageCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};

}  // namespace Nemro::TestSupport
