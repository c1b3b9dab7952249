// The window after a language switch: every text a person can read on a visible widget (labels,
// buttons, combo entries, tabs, menus, tips and hints, the title) of the window, its panels and
// every tool's option bar is the chosen language's, never the English text it showed before.
// So are the property panels of the layer effects and adjustment layers, opened from their rows
// in the layers panel.

#include "ToolWindow.h"
#include "document/EffectPanels.h"
#include "document/UserCommands.h"
#include "document/adjustments/Adjustments.h"
#include "document/layers/AdjustLayer.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"
#include "gui/PopupDialog.h"
#include "gui/Rollup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

namespace Doc = Nemro::Document;
using Nemro::AppTest::ToolWindow;

// One readable text of an object: the object and which of its texts.
using Slot = std::pair<const QObject*, QString>;
using Texts = std::map<Slot, QString>;

void addMenu(Texts& texts, const QMenu* menu)
{
    texts[{menu, QStringLiteral("title")}] = menu->title();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        texts[{a, QStringLiteral("text")}] = a->text();
        if (a->menu()) addMenu(texts, a->menu());
    }
}

// The readable texts of one widget, each with which of its texts it is.
void widgetTexts(const QWidget* w, const std::function<void(const QString&, const QString&)>& add)
{
    add(QStringLiteral("tip"), w->toolTip());
    add(QStringLiteral("hint"), w->statusTip());
    if (auto* l = qobject_cast<const QLabel*>(w)) add(QStringLiteral("text"), l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) add(QStringLiteral("text"), b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) add(QStringLiteral("text"), g->title());
    if (auto* c = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < c->count(); ++i) add(QStringLiteral("item%1").arg(i), c->itemText(i));
    if (auto* t = qobject_cast<const QTabBar*>(w))
        for (int i = 0; i < t->count(); ++i) {
            add(QStringLiteral("tab%1").arg(i), t->tabText(i));
            add(QStringLiteral("tabtip%1").arg(i), t->tabToolTip(i));
        }
}

// The texts of the visible widgets below root (and root's own title and menu bar).
Texts visibleTexts(QMainWindow* root)
{
    Texts texts;
    texts[{root, QStringLiteral("title")}] = root->windowTitle();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        widgetTexts(w, [&](const QString& which, const QString& text) { texts[{w, which}] = text; });
    }
    if (QMenuBar* bar = root->menuBar())
        for (QAction* a : bar->actions())
            if (a->menu()) addMenu(texts, a->menu());
    return texts;
}

// Words a language writes as English does (names, units, colour models, and the few words the
// language shares with English).
bool sameInLanguage(const QString& t, const char* language)
{
    static const std::set<QString> everywhere = {QStringLiteral("RGB"), QStringLiteral("CMYK"), QStringLiteral("Lab"),
                                                 QStringLiteral("NEMRO web-site"), QStringLiteral("Quorvane")};
    static const std::map<std::string, std::set<QString>> shared = {
        {"de", {QStringLiteral("Normal"), QStringLiteral("Navigator"), QStringLiteral("Position"), QStringLiteral("Auto")}},
        {"fr", {QStringLiteral("Normal"), QStringLiteral("Exclusion"), QStringLiteral("Mode"), QStringLiteral("Mode:"),
                QStringLiteral("Style:"), QStringLiteral("Angle, °"), QStringLiteral("Aspect, %"),
                QStringLiteral("Grain, %"), QStringLiteral("Angle"), QStringLiteral("Distance"),
                QStringLiteral("Altitude"), QStringLiteral("Position"), QStringLiteral("Satin"),
                QStringLiteral("Saturation"), QStringLiteral("Cyans"), QStringLiteral("Magentas"),
                QStringLiteral("Simple"), QStringLiteral("Auto"), QStringLiteral("Options...")}},
        {"es", {QStringLiteral("Normal"), QStringLiteral("Color"), QStringLiteral("Magentas"), QStringLiteral("Simple"),
                QStringLiteral("Auto")}},
        {"it", {QStringLiteral("Auto")}},
        {"pt", {QStringLiteral("Normal"), QStringLiteral("Magentas"), QStringLiteral("Altitude"), QStringLiteral("Auto")}},
    };
    if (everywhere.count(t)) return true;
    if (const auto it = shared.find(language); it != shared.end() && it->second.count(t)) return true;
    // Numbers, names and units: fewer than three Latin letters in a row.
    int run = 0, longest = 0;
    for (QChar c : t) {
        run = (c.unicode() < 128 && c.isLetter()) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest < 3;
}

struct Shown {
    Texts texts;
    // Each text once, with where it was seen first.
    void add(const Texts& more, const QString& where)
    {
        for (const auto& [slot, text] : more)
            if (!text.isEmpty() && !texts.count(slot)) {
                texts[slot] = text;
                places[slot] = where;
            }
    }
    std::map<Slot, QString> places;
};

// Opens the button's menu as the user does and clicks the item in it.
void chooseFromMenu(QToolButton* button, QAction* item)
{
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            clicked = true;
        }
    });
    button->showMenu();
    EXPECT_TRUE(clicked);
}

// Every tool of the window chosen in turn, as the user does (its button, or its entry in the
// button's menu); the window's texts with each tool's option bar.
Shown visitEveryTool(ToolWindow& f, const std::function<void(const QString&)>& withTool = {})
{
    Shown shown;
    Nemro::GuiTool::ToolPalette* p = f.palette();
    const Ui_PluginUIClass& form = f.window->form();
    for (QTabWidget* tabs : {form.tabColorTabs, form.tabLayerTabs})
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            QApplication::processEvents();
            shown.add(visibleTexts(f.window.get()), tabs->tabText(i));
        }
    for (int palette : {f.window->standardPalette(), f.window->artisticPalette()}) {
        if (p->getActivePalette() != palette)
            chooseFromMenu(f.button(p->switchAction()), p->paletteAction(palette));
        for (int id : p->getToolList(palette)) {
            QAction* action = p->getToolAction(id);
            if (QToolButton* b = f.button(action); b && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
            } else {
                for (int menu : p->getMenuList(palette))
                    if (p->getMenuTool(menu).contains(id)) chooseFromMenu(f.button(p->getMenuAction(menu)), action);
            }
            QApplication::processEvents();
            shown.add(visibleTexts(f.window.get()), action->text());
            if (withTool) withTool(action->text());
        }
    }
    return shown;
}

struct TableWindow : ToolWindow {
    TableWindow()
    {
        PluginUI::extraTools = nullptr;
        PluginUI::toolTable = true;
        presetActive = false;
    }
};

TEST(WindowTexts, NoEnglishTextIsLeftAfterASwitchToAnyLanguage)
{
    TableWindow f;
    f.open();
    f.window->resize(1400, 1000);
    // The image view is not a text; without it a tool change does not wait for its frames.
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->inherits("Nemro::GPU::FastViewport")) w->hide();
    ASSERT_EQ(f.app.app->currentLanguage(), QLatin1String("en"));
    const Shown english = visitEveryTool(f);
    ASSERT_GT(english.texts.size(), 200u);

    for (const char* language : {"de", "fr", "es", "ru", "it", "pt", "jp"}) {
        f.app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        const Shown translated = visitEveryTool(f);
        for (const auto& [slot, text] : translated.texts) {
            const auto before = english.texts.find(slot);
            if (before == english.texts.end() || before->second != text || sameInLanguage(text, language)) continue;
            ADD_FAILURE() << language << ": " << slot.second.toStdString() << " of "
                          << slot.first->metaObject()->className() << " \"" << slot.first->objectName().toStdString()
                          << "\" (with " << translated.places.at(slot).toStdString() << ") stays \""
                          << text.left(120).toStdString() << "\"";
        }
    }
}

// A window narrower than the longest tool bars (the first window on a small screen, or one the
// user narrowed), in English and in Russian, whose bars are the longest: with every tool the
// buttons at the bar's right end are whole in the window and the texts of the tool's entry are
// not cut short.
TEST(WindowTexts, EveryToolsBarKeepsItsTextsAndTheButtonsAtItsEndInANarrowWindow)
{
    TableWindow f;
    f.open();
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->inherits("Nemro::GPU::FastViewport")) w->hide();
    const Ui_PluginUIClass& form = f.window->form();
    int shot = 0;
    for (const char* language : {"en", "ru"}) {
        f.app.app->switchLanguage(QLatin1String(language));
        f.window->resize(760, 600);
        QApplication::processEvents();
        visitEveryTool(f, [&](const QString& tool) {
            for (QToolButton* b : {form.btnOK, form.btnInfo, form.btnHelp, form.btnOption}) {
                if (!b->isVisible()) continue;
                const QRect r(b->mapTo(f.window.get(), QPoint(0, 0)), b->size());
                EXPECT_TRUE(f.window->rect().contains(r))
                    << language << ", " << tool.toStdString() << ": " << b->objectName().toStdString() << " at "
                    << r.x() << "+" << r.width() << " of " << f.window->width();
            }
            if (const char* shots = std::getenv("LANGUAGE_TEST_SHOTS"))
                form.serviceTopPanel->grab().save(QStringLiteral("%1/bar-%2-%3.png")
                                                      .arg(QString::fromLocal8Bit(shots), QLatin1String(language))
                                                      .arg(++shot));
            QWidget* entry = f.window->topToolEntry();
            if (!entry) return;
            for (QWidget* w : entry->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                QString text;
                if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !Qt::mightBeRichText(l->text()))
                    text = l->text();
                else if (auto* c = qobject_cast<QCheckBox*>(w))
                    text = c->text();
                if (!text.isEmpty())
                    EXPECT_GE(w->width(), w->sizeHint().width())
                        << language << ", " << tool.toStdString() << ": \"" << text.toStdString() << "\" cut short";
            }
        });
    }
}

// Shows every text as the source spells it, as a catalogue without the text would.
class SourceTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QString::fromUtf8(source);
    }
};

// The texts of an open property panel, each under the panel's name and the widget's place in
// its popup (the same for every opening of that panel).
using PanelTexts = std::map<QString, QString>;

void lookUpTexts(PanelTexts& texts, const QString& panel, QWidget* popup)
{
    const QList<QWidget*> widgets = popup->findChildren<QWidget*>();
    for (int i = 0; i < widgets.size(); ++i) {
        const QWidget* w = widgets[i];
        if (!w->isVisible()) continue;
        const QString place = QStringLiteral("%1 / %2 %3 \"%4\"")
                                  .arg(panel)
                                  .arg(i)
                                  .arg(QLatin1String(w->metaObject()->className()), w->objectName());
        widgetTexts(w, [&](const QString& which, const QString& text) {
            if (!text.isEmpty()) texts[place + QLatin1Char(' ') + which] = text;
        });
    }
}

// Every layer effect on the image layer and one adjustment layer of each kind with a panel, as
// a document brings them (the window's layers panel offers neither); each panel opened from its
// row as the user does, its texts read and the popup closed with Escape.
struct PanelsWindow : ToolWindow {
    Nemro::GUI::LayersComponent* layers = nullptr;
    unsigned image = 0;
    int effects = 0;
    std::vector<unsigned> adjustments;

    PanelsWindow()
    {
        // As the plug-in's entry does before it makes the window.
        Doc::InstallEffectPanels();
        Doc::RegisterAdjustments();
        open();
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->inherits("Nemro::GPU::FastViewport")) w->hide();
        const Ui_PluginUIClass& form = window->form();
        layers = qobject_cast<Nemro::GUI::LayersComponent*>(form.layersComponent);
        QTabWidget* tabs = form.tabLayerTabs;
        for (int i = 0; layers && i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(layers))
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        QApplication::processEvents();
        Doc::WorkSpace& ws = window->WorkSpace();
        image = ws.Document()->Root()->GetChildren().front()->Id();
        Doc::ActiveLayers active;
        active.layers = {image};
        for (int kind = 0; kind < 10; ++kind)
            if (Doc::UserCommands::CreateLayerEffect(&ws, active, kind, -1)) ++effects;
        for (int kind : {0, 1, 2, 3, 6, 7, 8})
            adjustments.push_back(Doc::UserCommands::CreateAdjustLayer(&ws, active, kind, Doc::InsertAbove));
        QApplication::processEvents();
    }

    // What a person's double click on a part of the row sends.
    void doubleClick(QTreeWidgetItem* row, int part)
    {
        QTreeWidget* tree = layers->Tree();
        tree->scrollToItem(row);
        tree->grab();
        const auto* h = Nemro::GUI::LayersComponent::Holder(row);
        ASSERT_TRUE(h);
        const QPoint at = h->subItemRects[size_t(part)].center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The texts of the panel the double click opened, under its name; then Escape.
    void readPanel(PanelTexts& texts, const QString& name)
    {
        QWidget* popup = layers->PopupForm();
        ASSERT_NE(popup, nullptr) << name.toStdString();
        ASSERT_TRUE(popup->isVisible()) << name.toStdString();
        lookUpTexts(texts, name, popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        EXPECT_EQ(layers->PopupForm(), nullptr) << name.toStdString();
    }

    PanelTexts everyPanel()
    {
        using LC = Nemro::GUI::LayersComponent;
        PanelTexts texts;
        QTreeWidgetItem* root = layers->Tree()->invisibleRootItem();
        const auto& fx = window->WorkSpace().Document()->GetLayer(image)->Effects();
        for (int i = 0; i < effects; ++i) {
            const QString name = QStringLiteral("effect %1").arg(fx[size_t(i)]->Type());
            QTreeWidgetItem* row = layers->FindTreeItem(image, LC::NodeEffect, i, root);
            EXPECT_NE(row, nullptr) << name.toStdString();
            if (!row) continue;
            doubleClick(row, LC::SubName);
            readPanel(texts, name);
        }
        for (unsigned id : adjustments) {
            const auto* l = window->WorkSpace().Document()->Get<Doc::AdjustLayer>(id).get();
            const QString name = QStringLiteral("adjustment %1").arg(l ? l->GetAdjustment()->Type() : -1);
            QTreeWidgetItem* row = layers->FindTreeItem(id, LC::NodeLayer, -666, root);
            EXPECT_NE(row, nullptr) << name.toStdString();
            if (!row) continue;
            doubleClick(row, LC::SubThumbnail);
            readPanel(texts, name);
        }
        return texts;
    }
};

// Each effect's and each adjustment's panel, opened in every language, shows no text as the
// source or the English catalogue spells it (but for the words the language writes alike) and
// no hint key.
TEST(WindowTexts, EffectAndAdjustmentPanelsShowTheChosenLanguage)
{
    PanelsWindow f;
    ASSERT_TRUE(f.layers);
    ASSERT_EQ(f.effects, 10);
    ASSERT_EQ(std::count(f.adjustments.begin(), f.adjustments.end(), 0u), 0);
    ASSERT_EQ(f.app.app->currentLanguage(), QLatin1String("en"));
    const PanelTexts english = f.everyPanel();
    ASSERT_GT(english.size(), 150u);
    PanelTexts source;
    {
        SourceTexts asWritten;
        QCoreApplication::installTranslator(&asWritten);
        source = f.everyPanel();
        QCoreApplication::removeTranslator(&asWritten);
    }
    auto key = [](const QString& t) { return t.contains(QLatin1String("HINT_")); };
    for (const auto& [place, text] : english)
        if (key(text)) ADD_FAILURE() << "en: " << place.toStdString() << " shows the key \"" << text.toStdString() << "\"";

    for (const char* language : {"de", "fr", "es", "ru", "it", "pt", "jp"}) {
        f.app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        const PanelTexts translated = f.everyPanel();
        for (const auto& [place, text] : translated) {
            const auto en = english.find(place);
            const auto as = source.find(place);
            const bool untranslated = (en != english.end() && en->second == text) || (as != source.end() && as->second == text);
            if (key(text) || (untranslated && !sameInLanguage(text, language)))
                ADD_FAILURE() << language << ": " << place.toStdString() << " stays \"" << text.left(120).toStdString()
                              << "\"";
        }
    }
}

// Each tool's panel in the parameters box, in every language of the program: the texts of its
// check boxes and one-line labels are whole (the widget as wide as the text asks), never cut
// short or elided.
TEST(WindowTexts, EveryToolsPanelShowsItsWholeTextsInEveryLanguage)
{
    TableWindow f;
    f.open();
    f.window->resize(1400, 1000);
    for (QWidget* w : f.window->findChildren<QWidget*>())
        if (w->inherits("Nemro::GPU::FastViewport")) w->hide();
    const Ui_PluginUIClass& form = f.window->form();
    ASSERT_TRUE(form.boxToolParams->isExpanded());
    int checked = 0;
    for (const char* language : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        f.app.app->switchLanguage(QLatin1String(language));
        QApplication::processEvents();
        visitEveryTool(f, [&](const QString& tool) {
            QWidget* panel = form.boxToolParams->content();
            if (!panel || !panel->isVisible()) return;
            for (QWidget* w : panel->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                QString text;
                if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !Qt::mightBeRichText(l->text()))
                    text = l->text();
                else if (auto* c = qobject_cast<QCheckBox*>(w))
                    text = c->text();
                if (text.isEmpty()) continue;
                ++checked;
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << language << ", " << tool.toStdString() << ": \"" << text.toStdString() << "\" cut short ("
                    << w->width() << " of " << w->sizeHint().width() << " px)";
                EXPECT_FALSE(text.contains(QChar(0x2026)))
                    << language << ", " << tool.toStdString() << ": \"" << text.toStdString() << "\" elided";
            }
        });
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
