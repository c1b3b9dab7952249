/*
 * Builds the menu and panel parts that adjustments share. Fill stores a kind code in each action's
 * data, and Retranslate later relies on that code, not on position or text, to find the new label.
 * WrapWithGroup re-parents a finished panel's contents, so it has to run after the panel's layout
 * is filled.
 */
#include "document/layers/Adjustment.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include "document/layers/MetaData.h"

namespace Nemro::Document {

QString Adjustment::IconName() const
{
    // metaObject() is virtual, so the lookup starts at the object's own class and falls back to
    // inherited class information.
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfClassInfo("AdjustmentIcon");
    if (index < 0) return QString();
    return QString::fromLatin1(meta->classInfo(index).value());
}

void Adjustment::Fill(QMenu* menu)
{
    if (!menu) return;
    menu->clear();
    auto add = [menu](int code) {
        QAction* a = menu->addAction(code == 5 ? QCoreApplication::translate("Adjustments", "Invert")
                                               : GetTranslateText(code, 1));
        a->setData(QVariant(code));
    };
    add(0);
    add(1);
    add(2);
    menu->addSeparator();
    add(3);
    menu->addSeparator();
    add(5);
    add(6);
    add(7);
    add(8);
}

void Adjustment::Retranslate(QMenu* menu)
{
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        bool ok = false;
        const int code = a->data().toInt(&ok);
        // The cast folds both range checks into one: -1 becomes a huge unsigned value and is
        // skipped like 9.
        if (!ok || unsigned(code) > 8u) continue;
        a->setText(GetTranslateText(code, 1));
    }
}

QWidget* Adjustment::WrapWithGroup(QWidget* panel, int kind, const char* restoreSlot)
{
    if (!panel) return panel;
    auto* group = new QGroupBox;
    group->setTitle(GetTranslateText(kind, 0));
    // setLayout takes the layout over from the panel and moves its widgets into the group.
    if (QLayout* content = panel->layout()) group->setLayout(content);
    if (restoreSlot) {
        auto* button = new QPushButton(QCoreApplication::translate("Brushes", "Defaults"));
        QLayout* l = group->layout();
        if (!l) l = new QVBoxLayout(group);
        l->setSpacing(4);
        if (auto* box = qobject_cast<QBoxLayout*>(l)) box->addWidget(button, 0, Qt::AlignRight);
        else l->addWidget(button);
        QObject::connect(button, SIGNAL(clicked(bool)), panel, restoreSlot);
    }
    // A widget accepts only one layout; this one can be installed because the panel's former
    // layout now belongs to the group.
    auto* outer = new QVBoxLayout(panel);
    outer->addWidget(group, 0);
    outer->setContentsMargins(4, 4, 4, 4);
    return panel;
}

}  // namespace Nemro::Document
