/*
 * Builds a popup of share buttons on a given tool button and reports which service was picked.
 * MakeMenu creates the buttons through addButton, which stores the service name in each one's
 * "Service" property. A click reaches OnPublishClicked, which reads that property back from the
 * sender and emits ServiceClicked. Retranslate uses the same property for the tooltips.
 */
#include "gui/PublishMenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidgetAction>

#include "gui/StyleSeam.h"

namespace Nemro::GUI {

PublishMenu::PublishMenu(QObject* parent) : QObject(parent) {}

QToolButton* PublishMenu::addButton(QWidget* parent, QLayout* layout, const char* iconPrefix, const QString& service) {
    auto* button = new QToolButton(parent);
    button->setProperty("Service", service);
    layout->addWidget(button);
    setStyleIcon(button, iconPrefix, "None");
    connect(button, &QToolButton::clicked, this, &PublishMenu::OnPublishClicked);
    return button;
}

// Empty before MakeMenu has run; afterwards the hidden buttons are included, so they get tooltips
// too.
QList<QToolButton*> PublishMenu::buttons() const {
    QList<QToolButton*> all;
    for (QToolButton* b : {m_facebook, m_twitter, m_flickr, m_tumblr, m_google, m_dropbox})
        if (b)
            all << b;
    return all;
}

// Builds the menu once: a null button or a second call changes nothing.
void PublishMenu::MakeMenu(QToolButton* button) {
    if (!button || m_menu)
        return;
    m_menu = new QMenu(button);
    setNemroShape(m_menu, "ToolType");
    auto* container = new QWidget();
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_facebook = addButton(container, layout, "topbar/facebook", QStringLiteral("Facebook"));
    m_facebook->hide();
    m_twitter = addButton(container, layout, "topbar/twitter", QStringLiteral("Twitter"));
    m_flickr = addButton(container, layout, "topbar/flickr", QStringLiteral("Flickr"));
    m_tumblr = addButton(container, layout, "topbar/tumblr", QStringLiteral("Tumblr"));
    m_tumblr->hide();
    m_google = addButton(container, layout, "topbar/google", QStringLiteral("Google+"));
    m_dropbox = addButton(container, layout, "topbar/dropbox", QStringLiteral("Dropbox"));
    // The widget action takes ownership of the container, and with it the buttons inside.
    auto* action = new QWidgetAction(button);
    action->setDefaultWidget(container);
    m_menu->addAction(action);
    button->setMenu(m_menu);
    connect(button, &QToolButton::clicked, this, &PublishMenu::publishMenuExec);
    Retranslate();
    // A plain QCoreApplication has no languageChanged signal, so its presence is looked up at run
    // time and the connection is made by name.
    if (QCoreApplication::instance() &&
        QCoreApplication::instance()->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(QCoreApplication::instance(), SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

void PublishMenu::Retranslate() {
    for (QToolButton* b : buttons())
        b->setToolTip(QCoreApplication::translate("Nemro::Publish", "Share on %1").arg(b->property("Service").toString()));
}

// Works just as a slot, because the button comes from sender(); a direct call does nothing. For a
// button 24 high the menu opens at y = 23 + 2 = 25. exec() returns when the menu closes.
void PublishMenu::publishMenuExec() {
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !m_menu)
        return;
    const QPoint at = button->mapToGlobal(QPoint(0, button->height() - 1)) + QPoint(0, 2);
    m_menu->setVisible(true);
    m_menu->exec(at);
}

void PublishMenu::OnPublishClicked() {
    const QString service = sender() ? sender()->property("Service").toString() : QString();
    // Hidden before the signal goes out, so receivers don't run under an open menu.
    if (m_menu)
        m_menu->hide();
    emit ServiceClicked(service);
}

}  // namespace Nemro::GUI
