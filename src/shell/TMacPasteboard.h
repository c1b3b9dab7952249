#pragma once

// The program's clipboard object. Mode 0 is the system clipboard (the toolkit's clipboard,
// which on X11 converts the data only when another program asks for it and hands it to a
// clipboard manager when the application ends); mode 2 is the find buffer, which X11 lacks and
// which is kept in this process until the application object ends. Mode 1 (the selection) and
// every other mode are refused.
//
// Data given to setMimeData belongs to the clipboard from then on: it is deleted when other
// data replaces it or when another program takes the clipboard. Data returned by mimeData
// stays the clipboard's. As long as no other program took the clipboard, mimeData(0) returns
// the very object that the last setMimeData(…, 0) handed over, so callers recognise their own
// data by its class.

#include <QObject>

class QMimeData;

class TMacPasteboard : public QObject {
    Q_OBJECT

public:
    // A fixed int type: any int is a value of it, so the refusal of unknown modes is defined.
    enum Mode : int { Clipboard = 0, Selection = 1, FindBuffer = 2 };
    Q_ENUM(Mode)

    explicit TMacPasteboard(QObject* parent);
    ~TMacPasteboard() override;

    // Refused (the data stays the caller's) for modes other than 0 and 2. Emits dataChanged()
    // or findBufferChanged(), then changed(mode), also when the same object is set again.
    void setMimeData(QMimeData* data, Mode mode);
    // Null for modes other than 0 and 2, and when the mode holds nothing.
    QMimeData* mimeData(Mode mode) const;

signals:
    void changed(TMacPasteboard::Mode mode);
    void selectionChanged(); // belongs to the refused mode 1; never emitted
    void findBufferChanged();
    void dataChanged();

public slots:
    void ownerDestroyed();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void systemClipboardChanged();

    bool m_settingData = false;
};
