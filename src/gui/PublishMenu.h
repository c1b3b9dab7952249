// The share drop-down of the main window's top bar: one icon button per web service.
#pragma once

#include <QObject>

// Attaches a popup of service buttons to a tool button and passes the chosen service's name on as
// a signal. MakeMenu must run first; until then menu() is null and publishMenuExec does nothing.
class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Nemro::GUI {

class PublishMenu : public QObject {
    Q_OBJECT

public:
    explicit PublishMenu(QObject* parent = nullptr);

    void MakeMenu(QToolButton* button);
    QToolButton* addButton(QWidget* parent, QLayout* layout, const char* iconPrefix, const QString& service);
    QMenu* menu() const { return m_menu; }
    QList<QToolButton*> buttons() const;

public slots:
    void publishMenuExec();
    void OnPublishClicked();
    void OnServiceClicked() {}
    void Retranslate();

signals:
    void ServiceClicked(QString service);

private:
    // Null until MakeMenu fills them in; the widgets belong to the menu's container, not to this
    // object.
    QToolButton* m_facebook = nullptr;
    QToolButton* m_twitter = nullptr;
    QToolButton* m_flickr = nullptr;
    QToolButton* m_tumblr = nullptr;
    QToolButton* m_google = nullptr;
    QToolButton* m_dropbox = nullptr;
    QMenu* m_menu = nullptr;
};

}  // namespace Nemro::GUI
