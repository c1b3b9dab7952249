// A tool button showing one colour as a swatch, and the toolkit's colour dialog reporting its
// choice as a colour value.
#pragma once

#include <QColorDialog>
#include <QPixmap>
#include <QToolButton>

#include "datastorage/pixels/ColorExchange.h"

namespace Nemro::GUI {

class DefaultColorDialog : public QColorDialog {
    Q_OBJECT

public:
    DefaultColorDialog(const QColor& initial, QWidget* receiver, const QString& title);
    void done(int result) override;

signals:
    void colorSelected(Nemro::DataStorage::ColorExchange colour);
};

using ColorDialogFunc = void (*)(const Nemro::DataStorage::ColorExchange& colour, QWidget* receiver,
                                 const QString& title);

// Opens the modal colour dialog for a receiver that has the slot onColorSelected(ColorExchange).
void runDefaultColorDialog(const Nemro::DataStorage::ColorExchange& colour, QWidget* receiver, const QString& title);

}  // namespace Nemro::GUI

class colorButton : public QToolButton {
    Q_OBJECT

public:
    explicit colorButton(QWidget* parent = nullptr);

    void SetButtonColor(const QColor& colour);
    QColor GetButtonColor() const { return m_color; }
    QColor displayColor() const { return m_display; }

    static void QColorDialogFunc(const Nemro::DataStorage::ColorExchange& colour, QWidget* receiver,
                                 const QString& title);
    // Replaceable hook through which the dialog opens (tests and other dialogs set it).
    static Nemro::GUI::ColorDialogFunc myColorDialogFunc;

public slots:
    void showDialog();
    void setColor(int rgb);

signals:
    void valueChanged(int argb);
    void mouseDblClickEvent();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onColorSelected(Nemro::DataStorage::ColorExchange colour);

private:
    QColor m_color;
    QColor m_display;
    QPixmap m_checker;
};
