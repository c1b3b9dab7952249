// A holder widget of the image window that shows one other widget (the view) over its own
// area and follows its position and size. The held widget goes back to its former parent when
// it is dropped or the holder is destroyed.
#pragma once

#include <QPointer>
#include <QWidget>

namespace Nemro::DataView {

class NativeWindowWidget : public QWidget {
    Q_OBJECT

public:
    explicit NativeWindowWidget(QWidget* parent = nullptr);
    ~NativeWindowWidget() override;

    void setStuff(QWidget* w);
    void dropStuff();
    QWidget* stuff() const { return m_held; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fixup_geometry();
    void giveBack();

    QPointer<QWidget> m_held;
    QPointer<QWidget> m_formerParent;
};

}  // namespace Nemro::DataView
