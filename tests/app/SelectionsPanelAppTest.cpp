// The saved-selections panel under the program's application object: its texts follow a change
// of language and its list's colours a change of style.

#include "AppTestSupport.h"
#include "document/panels/SelectionsComponent.h"
#include "style/StyleIcons.h"
#include "style/StyleManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QToolButton>

namespace SelectionsPanelAppLocal {

using Nemro::GUI::SelectionsComponent;
using Nemro::Style::StyleManager;

// The panel is built once, in English, and kept through every switch, so the tip can only pass if
// the existing button is given its text again.
TEST(SelectionsPanelApp, TheDeleteButtonsTipFollowsTheLanguage)
{
    Nemro::AppTest::ApplicationFixture f;
    f.app->switchLanguage(QStringLiteral("en"));
    SelectionsComponent panel;
    auto* button = panel.findChild<QToolButton*>(QStringLiteral("bnDelete"));
    ASSERT_NE(button, nullptr);
    const QString english = button->toolTip();
    ASSERT_FALSE(english.isEmpty());

    // Ending with "en" also checks the way back from a translated tip.
    for (const char* language : {"de", "fr", "jp", "en"}) {
        SCOPED_TRACE(language);
        f.app->switchLanguage(QLatin1String(language));
        // QCoreApplication::translate returns the source text when it finds no translation, so a
        // missing catalogue would make both sides English. The next check stops the test in that
        // case; "en" is exempt because its text is the baseline itself.
        const QString expected = QCoreApplication::translate("SelectionsComponent", "Delete selection");
        if (QLatin1String(language) != QLatin1String("en")) ASSERT_NE(expected, english) << "no catalogue";
        EXPECT_EQ(button->toolTip(), expected);
    }
}

TEST(SelectionsPanelApp, TheListTakesTheColoursOfTheStyleInForce)
{
    Nemro::AppTest::ApplicationFixture f;
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
    SelectionsComponent panel;
    QListWidget* list = panel.List();
    const QColor lightBase = list->palette().color(QPalette::Active, QPalette::Base);

    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")), 1.0);
    // The reference list is made after the switch and the panel's list before it, so equal
    // palettes mean the older list was recoloured.
    QListWidget reference;
    Nemro::Style::setComponentPalette(&reference);
    const QPalette expected = reference.palette();
    // If both styles had the same base colour, a list that ignored the switch would pass
    // unnoticed.
    ASSERT_NE(expected.color(QPalette::Active, QPalette::Base), lightBase) << "the styles look alike";
    // Three groups by six roles give 18 comparisons; a failure prints the group and role numbers.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r : {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText,
                                      QPalette::Light, QPalette::Dark})
            EXPECT_EQ(list->palette().color(g, r), expected.color(g, r)) << int(g) << " " << int(r);

    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NemroStyle")), 1.0);
    EXPECT_EQ(list->palette().color(QPalette::Active, QPalette::Base), lightBase);
}

}  // namespace SelectionsPanelAppLocal
