// Collects the messages that the code under test sends through the toolkit's message handler
// while the catcher exists (nested catchers restore the previous handler when they end).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Nemro::TestSupport {

class MessageCatcher {
public:
    MessageCatcher();
    ~MessageCatcher();
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    // Messages of the given kind, in order, exactly as sent.
    QStringList messages(QtMsgType type) const;
    QStringList criticals() const { return messages(QtCriticalMsg); }
    int count() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler m_previous = nullptr;
    MessageCatcher* m_outer = nullptr;
    QList<QPair<QtMsgType, QString>> m_messages;
};

}  // namespace Nemro::TestSupport
