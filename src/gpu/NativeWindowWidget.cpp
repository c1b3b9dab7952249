/*
 * Borrows one widget at a time: it is reparented here, stretched over the holder and handed back
 * before another is taken. Both pointers are QPointers, so they turn null if either widget is
 * deleted meanwhile.
 */
#include "gpu/NativeWindowWidget.h"

namespace Nemro::DataView {

NativeWindowWidget::NativeWindowWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 24);
    hide();
}

NativeWindowWidget::~NativeWindowWidget() { giveBack(); }

void NativeWindowWidget::giveBack()
{
    // A widget that someone has reparented since is left where it is, and just the pointers are
    // cleared.
    if (m_held && m_held->parentWidget() == this) {
        m_held->hide();
        m_held->setParent(m_formerParent);
    }
    m_held = nullptr;
    m_formerParent = nullptr;
}

void NativeWindowWidget::setStuff(QWidget* w)
{
    if (w == m_held) return;
    giveBack();
    if (!w) return;
    m_held = w;
    // Must be read before setParent replaces it.
    m_formerParent = w->parentWidget();
    w->setParent(this);
    resize(w->size());
    fixup_geometry();
    if (isVisible()) w->show();
}

void NativeWindowWidget::dropStuff() { giveBack(); }

void NativeWindowWidget::fixup_geometry()
{
    if (m_held) m_held->setGeometry(0, 0, width(), height());
}

void NativeWindowWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    fixup_geometry();
    if (m_held) m_held->show();
}

void NativeWindowWidget::hideEvent(QHideEvent* e) { QWidget::hideEvent(e); }

void NativeWindowWidget::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    fixup_geometry();
}

void NativeWindowWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fixup_geometry();
}

}  // namespace Nemro::DataView
