/*
 * Installs a Qt message handler that stores messages in the innermost living catcher, found
 * through g_current. The mutex guards that pointer and the stored lists, as messages may come from
 * other threads. Catchers must end in reverse order of creation, since each restores the catcher
 * and handler it found.
 */
#include "support/MessageCatcher.h"

#include <mutex>

namespace Nemro::TestSupport {
namespace {
std::mutex g_mutex;
MessageCatcher* g_current = nullptr;
}  // namespace

MessageCatcher::MessageCatcher()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    m_outer = g_current;
    g_current = this;
    m_previous = qInstallMessageHandler(&MessageCatcher::handler);
}

MessageCatcher::~MessageCatcher()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current = m_outer;
    qInstallMessageHandler(m_previous);
}

void MessageCatcher::handler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The pointer can be null when another thread entered the handler just as the last catcher
    // ended.
    if (g_current) g_current->m_messages.append({type, text});
}

QStringList MessageCatcher::messages(QtMsgType type) const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    QStringList out;
    for (const auto& m : m_messages)
        if (m.first == type) out << m.second;
    return out;
}

int MessageCatcher::count() const
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return m_messages.size();
}

void MessageCatcher::clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    m_messages.clear();
}

}  // namespace Nemro::TestSupport
