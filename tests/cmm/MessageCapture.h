// Collects the toolkit's critical messages while it lives, so tests can check the engine's
// error texts.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Nemro::CMM::Test {

class MessageCapture {
public:
    MessageCapture() { s_messages.clear(); m_previous = qInstallMessageHandler(&handler); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return s_messages; }
    bool contains(const QString& text) const { return s_messages.contains(text); }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        if (type == QtCriticalMsg || type == QtWarningMsg)
            s_messages.append(msg);
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace Nemro::CMM::Test
