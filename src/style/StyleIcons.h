// Style icons named by prefix, button shape and icon properties, the fake-disabled state and
// small widget helpers.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

class QAbstractButton;
class QComboBox;
class QFrame;
class QWidget;

namespace Nemro::Style {

// An icon whose images come from the current style's resource folder; it loads them again
// at its next use after a change of style or scale.
class StyleIconEngine : public QIconEngine {
public:
    explicit StyleIconEngine(const QString& prefix);
    ~StyleIconEngine() override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    void virtual_hook(int id, void* data) override;

private:
    void refresh();
    void resolve();
    QString m_resourcePath;
    QString m_prefix;
    QIcon m_icon;
    double m_scale = 1.0;
};

QIcon loadIconFiles(const QString& resolvedPrefix);
QIcon loadSvgIconFiles(const QString& resolvedPrefix);
QIcon iconByPrefix(const QString& prefix);

void setNemroShape(QWidget* widget, const char* shape);
void setNemroIcon(QAbstractButton* button, const char* prefix);
void setStyleIcon(QAbstractButton* button, const char* prefix, const char* shape);
void setEditable(QComboBox* combo, bool editable, bool flag = false);
void setComponentPalette(QFrame* frame);
void setOnePixelStyle(QFrame* frame);

}  // namespace Nemro::Style
