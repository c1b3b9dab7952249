#include "shell/TMacPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

// The find buffer of the process. Created on first use, dropped with its data by a post
// routine when the application object ends; the next application object starts afresh.
struct FindBufferStore {
    QPointer<QMimeData> data;
};

FindBufferStore* g_findBuffer = nullptr;

void dropFindBuffer()
{
    if (!g_findBuffer)
        return;
    delete g_findBuffer->data.data();
    delete g_findBuffer;
    g_findBuffer = nullptr;
}

FindBufferStore& findBuffer()
{
    if (!g_findBuffer) {
        g_findBuffer = new FindBufferStore;
        qAddPostRoutine(&dropFindBuffer);
    }
    return *g_findBuffer;
}

// The data this process last put on the system clipboard; null once the clipboard deleted it
// (replaced, or dropped when another program took the clipboard).
QPointer<QMimeData> g_ownClipboardData;

QClipboard* systemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

TMacPasteboard::TMacPasteboard(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<TMacPasteboard::Mode>("TMacPasteboard::Mode");
    if (QClipboard* clipboard = systemClipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TMacPasteboard::systemClipboardChanged);
}

TMacPasteboard::~TMacPasteboard() = default;

void TMacPasteboard::setMimeData(QMimeData* data, Mode mode)
{
    if (mode == Clipboard) {
        QClipboard* clipboard = systemClipboard();
        if (!clipboard)
            return;
        const QMimeData* held = clipboard->mimeData(QClipboard::Clipboard);
        const bool heldIsOwn = g_ownClipboardData && held == g_ownClipboardData.data();
        // Setting the object already held changes nothing on the clipboard. No data only drops
        // data of this process: what another program copied stays on the clipboard.
        const bool change = data ? data != held || !clipboard->ownsClipboard() : heldIsOwn;
        if (change) {
            m_settingData = true;
            clipboard->setMimeData(data, QClipboard::Clipboard);
            m_settingData = false;
            g_ownClipboardData = data;
        }
        emit dataChanged();
        emit changed(Clipboard);
    } else if (mode == FindBuffer) {
        FindBufferStore& store = findBuffer();
        if (store.data != data) {
            delete store.data.data();
            store.data = data;
        }
        emit findBufferChanged();
        emit changed(FindBuffer);
    }
}

QMimeData* TMacPasteboard::mimeData(Mode mode) const
{
    if (mode == Clipboard) {
        QClipboard* clipboard = systemClipboard();
        return clipboard ? const_cast<QMimeData*>(clipboard->mimeData(QClipboard::Clipboard)) : nullptr;
    }
    if (mode == FindBuffer)
        return findBuffer().data;
    return nullptr;
}

void TMacPasteboard::systemClipboardChanged()
{
    // Another program took the clipboard (our own changes are announced by setMimeData).
    if (m_settingData)
        return;
    emit dataChanged();
    emit changed(Clipboard);
}

void TMacPasteboard::ownerDestroyed() {}

void TMacPasteboard::connectNotify(const QMetaMethod&) {}
