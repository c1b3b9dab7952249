// The window after a language switch: every text a person can read on a visible widget (labels,
// buttons, combo entries, tabs, menus, tips and hints, the title) of the window, its panels and
// every tool's option bar is the chosen language's, never the English text it showed before.

#include "ToolWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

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

// The texts of the visible widgets below root (and root's own title and menu bar).
Texts visibleTexts(QMainWindow* root)
{
    Texts texts;
    texts[{root, QStringLiteral("title")}] = root->windowTitle();
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        texts[{w, QStringLiteral("tip")}] = w->toolTip();
        texts[{w, QStringLiteral("hint")}] = w->statusTip();
        if (auto* l = qobject_cast<QLabel*>(w)) texts[{w, QStringLiteral("text")}] = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texts[{w, QStringLiteral("text")}] = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) texts[{w, QStringLiteral("text")}] = g->title();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) texts[{w, QStringLiteral("item%1").arg(i)}] = c->itemText(i);
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) {
                texts[{w, QStringLiteral("tab%1").arg(i)}] = t->tabText(i);
                texts[{w, QStringLiteral("tabtip%1").arg(i)}] = t->tabToolTip(i);
            }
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
        {"de", {QStringLiteral("Normal"), QStringLiteral("Navigator")}},
        {"fr", {QStringLiteral("Normal"), QStringLiteral("Exclusion"), QStringLiteral("Mode"), QStringLiteral("Mode:"),
                QStringLiteral("Style:"), QStringLiteral("Angle, °"), QStringLiteral("Aspect, %"),
                QStringLiteral("Grain, %")}},
        {"es", {QStringLiteral("Normal"), QStringLiteral("Color")}},
        {"pt", {QStringLiteral("Normal")}},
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
