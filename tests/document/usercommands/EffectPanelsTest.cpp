// The effect panels on a small document: how many history steps opening, changing and closing a
// panel leaves, that showing values never writes, and Default.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>

#include "document/EffectPanels.h"
#include "document/UserCommands.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/LayersComponent.h"
#include "document/panels/LayersTree.h"
#include "gui/PopupDialog.h"
#include "gui/ColorWidget.h"
#include "gui/GradientParam.h"

// The built-in catalogues (registered at global scope, where the resource function lives).
static void initTranslations() { Q_INIT_RESOURCE(translations); }

namespace EffectPanelsTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

namespace {

// One workspace holding a single 200 by 100 RGB document with alpha and one raster layer. The
// accessors go through the workspace's current document on each call, because an edit may put
// another layer object in place; a raw pointer kept from before an edit can therefore differ from
// what the accessor returns afterwards.
struct Doc {
    WorkSpace ws;
    Doc()
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(SizeT<int>(200, 100));
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        shared_ptr<Layer> l(new RasterLayer);
        l->SetName(QStringLiteral("A"));
        d->internalAddLayer(l, 0, 0, InsertBelow);
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    // Tests compare this count with one taken earlier in the same document and never rely on its
    // absolute value.
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    QString lastName() const { return ws.History().ActiveGroup()->entries.back().name; }
    const Layer* layer() const { return ws.Document()->GetLayer(1).get(); }
    // Takes the first effect without a check, so an effect must have been created on the layer
    // before this is called.
    const LayerEffect* effect() const { return layer()->Effects().front().get(); }
    ActiveLayers active() const
    {
        ActiveLayers a;
        // The layer added in the constructor is addressed by id 1, the same id that layer() and
        // the rwLayerEffect calls use.
        a.layers = {1};
        return a;
    }
};

// A panel made for the doc's first effect, not yet started.
std::unique_ptr<LayerEffectPanel> made(Doc& doc)
{
    // The pair names the layer and the index of the effect in it; index 0 is the effect that
    // effect() returns.
    LayerEffect::DataPointers dp{doc.layer(), 0};
    std::unique_ptr<QWidget> w(doc.effect()->MakePropertyUI(&dp));
    auto* p = qobject_cast<LayerEffectPanel*>(w.get());
    if (!p) return nullptr;
    // Ownership moves only after the cast has succeeded. On a failed cast the widget stays with w
    // and is deleted there, so it has one owner on either path.
    w.release();
    return std::unique_ptr<LayerEffectPanel>(p);
}

// The same panel, started on the doc's workspace.
std::unique_ptr<LayerEffectPanel> open(Doc& doc)
{
    // Starting the panel opens the edit on the workspace, which a later accept(true) keeps or
    // accept(false) drops. The Doc must outlive the panel; the tests declare it first so that it
    // is destroyed last.
    std::unique_ptr<LayerEffectPanel> panel = made(doc);
    if (panel) panel->start(&doc.ws);
    return panel;
}

}  // namespace

TEST(EffectPanels, HistoryStepsOfOneEdit)
{
    InstallEffectPanels();
    // The colour overlay, drop shadow, inner shadow, outer glow and inner glow. These panels have
    // a common opacity row, which the steps below rely on; the relief kinds have none and are
    // tested separately.
    for (int kind : {1, 2, 3, 5, 6}) {
        SCOPED_TRACE(kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        // The blocks below share one document, so their steps add up: the expected count stays at
        // base, then becomes base + 1 after the kept change and base + 2 after Default.
        const size_t base = doc.steps();
        // A copy taken while the effect still holds its defaults. It serves both as the state
        // Cancel must bring back and as the record Default must write.
        const shared_ptr<LayerEffect> original(static_cast<LayerEffect*>(doc.effect()->Clone()));

        // Open + OK: no step.
        {
            auto p = open(doc);
            ASSERT_TRUE(p);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base);
            EXPECT_FALSE(doc.ws.InTransaction());
        }
        // Change and back, OK: no step.
        {
            auto p = open(doc);
            // The row starts at 100, so the second call restores the opening value. No step may
            // result although the document was written twice: accept goes by the final values, not
            // by whether something was written.
            p->form().slOpacity->setValue(40);
            p->form().slOpacity->setValue(100);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base);
        }
        // Change + Cancel: restored.
        {
            auto p = open(doc);
            p->form().slOpacity->setValue(40);
            // The row counts in percent and the combiner in a coefficient, so 40 becomes 0.4. The
            // value is already in the document here, before accept, which is why Cancel has
            // something to undo.
            EXPECT_NEAR(doc.effect()->Combiner()->OpacityCoeff(), 0.4f, 1e-6f);
            p->accept(false);
            EXPECT_EQ(doc.steps(), base);
            EXPECT_TRUE(doc.effect()->IsEqualParameters(original.get()));
        }
        // Change + OK: one step.
        {
            auto p = open(doc);
            const int multiply = p->form().cbBlendMode->findData(LayerCombinerBase::Multiply);
            ASSERT_GE(multiply, 0);
            p->form().cbBlendMode->setCurrentIndex(multiply);
            // The colour overlay has no numeric rows, so for kind 1 the blend mode is the only
            // change. The other kinds change two fields and must still leave one step.
            if (!p->form().rows.empty()) p->form().rows.back()->setValue(p->form().rows.back()->value() + 3);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base + 1);
            EXPECT_EQ(doc.lastName(), QStringLiteral("Layer Effect Options"));
            EXPECT_EQ(doc.effect()->Combiner()->Mode(), int(LayerCombinerBase::Multiply));
            EXPECT_FALSE(doc.effect()->IsEqualParameters(original.get()));
        }
        // Default: writes the defaults back as one step; on defaults it does nothing.
        {
            auto p = open(doc);
            // The block before left the effect on Multiply, so Default has a real change to make
            // here. The press writes at once, ahead of accept.
            QTest::mouseClick(p->form().btnDefault, Qt::LeftButton);
            EXPECT_TRUE(doc.effect()->IsEqualParameters(original.get()));
            p->accept(true);
            EXPECT_EQ(doc.steps(), base + 2);
            // A second panel on the same effect, now at its defaults. The first was accepted, so
            // its edit is closed even though the widget still exists.
            auto q = open(doc);
            QTest::mouseClick(q->form().btnDefault, Qt::LeftButton);
            q->accept(true);
            // Still the count reached by the first press: pressing Default on default values adds
            // nothing.
            EXPECT_EQ(doc.steps(), base + 2);
        }
    }
}

TEST(EffectPanels, ShowingValuesNeverWrites)
{
    InstallEffectPanels();
    Doc doc;
    ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 6, -1));
    // An opacity the row rounds (0.333 shows as 33) and a size below the row's range.
    doc.ws.BeginTransaction(QStringLiteral("setup"), QString(), 0);
    LayerEffect* e = doc.ws.rwLayerEffect(1, 0);
    e->rwCombiner().ExclusiveData();
    // 0.333 * 100 = 33.3 is shown as 33. If showing it wrote the row back, the document would hold
    // 0.33, and accept would find a difference and record a step.
    e->rwCombiner()->SetOpacityCoeff(0.333f);
    // The size row of the inner glow starts at 0, as InnerGlowSizeRowReachesZero checks, so this
    // value is shown without being raised.
    static_cast<InnerGlow*>(e)->rwParams().size = 0;
    doc.ws.Commit();
    // Counted after the setup was committed, so the setup's own step is not taken for one of the
    // panel's.
    const size_t base = doc.steps();
    auto p = open(doc);
    EXPECT_EQ(p->form().slOpacity->value(), 33);
    QTest::qWait(200);  // any deferred notification of the rows has fired
    p->accept(true);
    EXPECT_EQ(doc.steps(), base);
    // Compared with the stored 0.333 and not with the shown 33, which is what tells an untouched
    // field from one written back.
    EXPECT_FLOAT_EQ(doc.effect()->Combiner()->OpacityCoeff(), 0.333f);
    EXPECT_EQ(static_cast<const InnerGlow*>(doc.effect())->Params().size, 0);
}

TEST(EffectPanels, ReliefSatinAndStrokeHistorySteps)
{
    InstallEffectPanels();
    // The three relief kinds 0, 8 and 9, the satin 4 and the colour stroke 7. The blocks again
    // share one document and build on each other's steps.
    for (int kind : {0, 4, 7, 8, 9}) {
        SCOPED_TRACE(kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        const size_t base = doc.steps();
        const shared_ptr<LayerEffect> original(static_cast<LayerEffect*>(doc.effect()->Clone()));
        {
            auto p = open(doc);
            ASSERT_TRUE(p);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base);
        }
        {
            // A row moved and back: no step. (Steps that move the row's slider: the row
            // reports no change of its spin box that leaves the slider where it was.)
            auto p = open(doc);
            // Row 3 of a relief panel is its size; the two opacities and the smoothing come before
            // it. Row 0 is the distance for the satin and the size for the stroke.
            Nemro::GUI::Param* row = p->form().rows[kind == 0 || kind == 8 || kind == 9 ? 3 : 0];
            const int v = row->value();
            row->setValue(v + 40);
            // Shows that the move reached the document. Without this check the unchanged count
            // below would also hold for a row that is connected to nothing.
            EXPECT_FALSE(doc.effect()->IsEqualParameters(original.get()));
            row->setValue(v);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base);
        }
        {
            auto p = open(doc);
            Nemro::GUI::Param* row = p->form().rows[kind == 0 || kind == 8 || kind == 9 ? 3 : 0];
            // Read from the row and raised by 30, so the move does not depend on the default of
            // the kind at hand.
            row->setValue(row->value() + 30);
            p->accept(false);
            EXPECT_EQ(doc.steps(), base);
            EXPECT_TRUE(doc.effect()->IsEqualParameters(original.get()));
        }
        {
            auto p = open(doc);
            Nemro::GUI::Param* row = p->form().rows[kind == 0 || kind == 8 || kind == 9 ? 3 : 0];
            row->setValue(row->value() + 30);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base + 1);
            EXPECT_EQ(doc.lastName(), QStringLiteral("Layer Effect Options"));
        }
        {
            // Default restores the record of the kind, its relief style included.
            auto p = open(doc);
            QTest::mouseClick(p->form().btnDefault, Qt::LeftButton);
            EXPECT_TRUE(doc.effect()->IsEqualParameters(original.get()));
            p->accept(true);
            // One step from the block before, whose change of 30 is still in the effect, and one
            // from Default undoing it.
            EXPECT_EQ(doc.steps(), base + 2);
        }
    }
}

TEST(EffectPanels, ReliefTitlesAndStyle)
{
    InstallEffectPanels();
    for (int kind : {0, 8, 9}) {
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        // A document's effect in another style: Default puts the class's own back.
        doc.ws.BeginTransaction(QStringLiteral("setup"), QString(), 0);
        // A style that differs from the class's own, so that Default has something to restore: the
        // bevel's own is 0 and is set to 1, while the emboss (1) and the deboss (2) are set to 0.
        static_cast<BaseEmboss*>(doc.ws.rwLayerEffect(1, 0))->rwParams().position = kind == 8 ? 1 : 0;
        doc.ws.Commit();
        auto p = open(doc);
        const char* key = kind == 0 ? "BaseEmboss" : kind == 8 ? "Bevel" : "Scarf";
        // The expected title goes through the same lookup, so the comparison holds with or without
        // a catalogue installed.
        EXPECT_EQ(p->form().group->title(), QCoreApplication::translate("EmbossEffect", key));
        ASSERT_TRUE(p->form().cbPosition);
        // The panel itself is never shown here, so a plain visibility query would say false for
        // any child. Asking relative to the panel tells whether the combo would appear once the
        // panel is shown.
        EXPECT_FALSE(p->form().cbPosition->isVisibleTo(p.get()));
        // Relief panels have separate shadow and highlight opacities among their rows and leave
        // this pointer null, so code that handles all kinds must test it before use.
        EXPECT_EQ(p->form().slOpacity, nullptr);
        QTest::mouseClick(p->form().btnDefault, Qt::LeftButton);
        // The style follows the class and not the stored record: 1 for the emboss, 0 for the
        // bevel, 2 for the deboss. The hidden combo has to follow as well.
        EXPECT_EQ(static_cast<const BaseEmboss*>(doc.effect())->Params().position, kind == 0 ? 1 : kind == 8 ? 0 : 2);
        EXPECT_EQ(p->form().cbPosition->currentData().toInt(), kind == 0 ? 1 : kind == 8 ? 0 : 2);
        p->accept(true);
    }
}

TEST(EffectPanels, SatinAngleOutsideHalfTurnAndInvert)
{
    InstallEffectPanels();
    // The angle row offers a half turn; an angle beyond it (from a document) takes the nearest
    // bound when shown, and that change is committed like any other.
    const struct {
        int stored, shown;
        bool step;
    } cases[] = {{270, 180, true}, {-30, 0, true}, {180, 180, false}, {0, 0, false}, {45, 45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 4, -1));
        doc.ws.BeginTransaction(QStringLiteral("setup"), QString(), 0);
        static_cast<Satin*>(doc.ws.rwLayerEffect(1, 0))->rwParams().angle = c.stored;
        doc.ws.Commit();
        const size_t base = doc.steps();
        auto p = open(doc);
        EXPECT_EQ(p->form().rows[1]->ui()->spinBox->minimum(), 0);
        EXPECT_EQ(p->form().rows[1]->maximum(), 180);
        EXPECT_EQ(p->form().rows[1]->value(), c.shown);
        // Read before accept: the clamped angle is written while the panel opens.
        EXPECT_EQ(static_cast<const Satin*>(doc.effect())->Params().angle, c.shown);
        p->accept(true);
        // The count was taken after the setup, so the one possible step is the clamp. An angle
        // within the range must leave the history alone.
        EXPECT_EQ(doc.steps(), base + (c.step ? 1 : 0));
        EXPECT_EQ(static_cast<const Satin*>(doc.effect())->Params().angle, c.shown);
    }
    {
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 4, -1));
        const size_t base = doc.steps();
        auto p = open(doc);
        ASSERT_TRUE(p->form().checkBox);
        // On, off and on again. The document follows each click, yet the whole edit ends as a
        // single step because the final state differs from the opening one.
        QTest::mouseClick(p->form().checkBox, Qt::LeftButton);
        EXPECT_TRUE(static_cast<const Satin*>(doc.effect())->Params().invert);
        QTest::mouseClick(p->form().checkBox, Qt::LeftButton);
        EXPECT_FALSE(static_cast<const Satin*>(doc.effect())->Params().invert);
        QTest::mouseClick(p->form().checkBox, Qt::LeftButton);
        p->accept(true);
        EXPECT_EQ(doc.steps(), base + 1);
        EXPECT_TRUE(static_cast<const Satin*>(doc.effect())->Params().invert);
    }
}

TEST(EffectPanels, InnerGlowSizeRowReachesZero)
{
    InstallEffectPanels();
    Doc doc;
    ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 6, -1));
    auto p = open(doc);
    // The third numeric row, after the range and the choke.
    Nemro::GUI::Param* size = p->form().rows[2];
    EXPECT_EQ(size->ui()->spinBox->minimum(), 0);
    EXPECT_EQ(size->maximum(), 300);
    // Zero is a value of its own here, stored at once. A row starting at 1 would turn it into 1.
    size->setValue(0);
    EXPECT_EQ(static_cast<const InnerGlow*>(doc.effect())->Params().size, 0);
    p->accept(true);
    EXPECT_EQ(static_cast<const InnerGlow*>(doc.effect())->Params().size, 0);
    // Shown again, a size of 0 stays 0.
    auto q = open(doc);
    // Opening must not lift the stored zero, or merely looking at the effect would change the
    // document.
    EXPECT_EQ(q->form().rows[2]->value(), 0);
    q->accept(true);
}

TEST(EffectPanels, SatinEnglishTexts)
{
    // The catalogues are compiled in as a resource; it has to be registered before the load below
    // can find its path.
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    // Installed before the panel is built, because a text looked up earlier would have come back
    // in the source language.
    QCoreApplication::installTranslator(&english);
    {
        InstallEffectPanels();
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 4, -1));
        // Built by hand and never started: the satin's texts have to be complete without an effect
        // being opened.
        LayerEffect::DataPointers dp{doc.layer(), 0};
        std::unique_ptr<QWidget> w(doc.effect()->MakePropertyUI(&dp));
        auto* p = qobject_cast<LayerEffectPanel*>(w.get());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->objectName(), QStringLiteral("SatinUIClass"));
        EXPECT_EQ(p->form().group->title(), QStringLiteral("Satin"));
        EXPECT_EQ(p->form().rows[0]->objectName(), QStringLiteral("slDistance"));
        EXPECT_EQ(p->form().rows[1]->objectName(), QStringLiteral("slAngle"));
        // The object name and the visible text differ on purpose of the test: slAngle is labelled
        // Rotation in English. Code that searches for the row must use the object name, which does
        // not change with the language.
        EXPECT_EQ(p->form().rows[1]->ui()->label->text(), QStringLiteral("Rotation"));
        EXPECT_EQ(p->form().rows[0]->ui()->label->text(), QStringLiteral("Distance"));
        EXPECT_EQ(p->form().checkBox->text(), QStringLiteral("Invert"));
        const QString tip = p->form().color->statusTip();
        // The hint is checked in three pieces, the colour of its heading, the heading and the
        // closing sentence, and the message prints the whole text if one is missing.
        EXPECT_TRUE(tip.contains(QStringLiteral("#18115A"))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QStringLiteral("<b>Color</b>"))) << tip.toStdString();
        EXPECT_TRUE(tip.endsWith(QStringLiteral("<br><br>Click on the color square to open the Select Color dialog box.")))
            << tip.toStdString();
    }
    // Translators act on the whole application, so one left installed would change the texts the
    // following tests see. The scope above has already destroyed the panel by now.
    QCoreApplication::removeTranslator(&english);
}

TEST(EffectPanels, StrokePositionCombo)
{
    InstallEffectPanels();
    Doc doc;
    ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 7, -1));
    auto p = open(doc);
    ASSERT_TRUE(p->form().cbPosition);
    EXPECT_EQ(p->form().cbPosition->count(), 3);
    EXPECT_EQ(p->form().cbPosition->currentData().toInt(), 1);
    // Chosen by the item's data and not by its index, since the data is what ends up in the
    // position field.
    p->form().cbPosition->setCurrentIndex(p->form().cbPosition->findData(2));
    EXPECT_EQ(static_cast<const ColorStroke*>(doc.effect())->Params().position, 2);
    p->form().slOpacity->setValue(50);
    EXPECT_FLOAT_EQ(doc.effect()->Combiner()->OpacityCoeff(), 0.5f);
    // The stroke has a combiner type of its own. Writing the opacity must keep that type; a plain
    // combiner put in its place would still hold 0.5 and pass the check above.
    EXPECT_NE(dynamic_cast<const ColorStroke::StrokeCombiner*>(doc.effect()->Combiner().get()), nullptr);
    p->accept(true);
    EXPECT_EQ(doc.lastName(), QStringLiteral("Layer Effect Options"));
}

// Each panel's frame: the minimum widths of the panel and of its group box, the outer layout
// that holds the group box, and the group box's object name.
TEST(EffectPanels, FramesOfEveryKind)
{
    InstallEffectPanels();
    // The two minimum widths are separate, as a form may set either, both or neither; 0 is Qt's
    // value for a widget without a minimum.
    struct Case {
        int kind;
        int panelMin, groupMin;
        const char* outer;
        const char* group;
    };
    // The group box name does not identify a kind: several panels share groupBox_DropShadow, the
    // satin and the outer glow among them. Kind 3 alone has a grid as its outer layout.
    const Case cases[] = {
        {1, 220, 0, "verticalLayout", "groupBox_ColorOpacity"}, {2, 0, 220, "verticalLayout", "groupBox_DropShadow"},
        {3, 0, 220, "gridLayout", "groupBox_DropShadow"},       {4, 220, 0, "verticalLayout", "groupBox_DropShadow"},
        {5, 220, 220, "verticalLayout", "groupBox_DropShadow"}, {6, 0, 220, "verticalLayout", "groupBox_DropShadow"},
        {7, 0, 0, "verticalLayout", "groupBox_ColorStroke"},     {8, 0, 220, "verticalLayout", "groupBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        auto p = open(doc);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->minimumWidth(), c.panelMin);
        EXPECT_EQ(p->form().group->minimumWidth(), c.groupMin);
        EXPECT_EQ(p->form().group->objectName(), QString::fromLatin1(c.group));
        ASSERT_TRUE(p->layout());
        EXPECT_EQ(p->layout()->objectName(), QString::fromLatin1(c.outer));
        EXPECT_EQ(p->layout()->spacing(), 4);
        EXPECT_EQ(p->layout()->contentsMargins(), QMargins(4, 4, 4, 4));
        // The group box is the first item of the outer layout; indexOf would give -1 if it were
        // not in that layout.
        EXPECT_EQ(p->layout()->indexOf(p->form().group), 0);
        if (c.kind == 3) EXPECT_NE(qobject_cast<QGridLayout*>(p->layout()), nullptr);
        // Nothing was changed, but the edit begun by open still has to be closed before the
        // workspace goes away.
        p->accept(false);
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

namespace {

// Reads the numeric rows only; the common opacity row is not among them and is read through
// slOpacity. The index is not checked, so the form must have that row.
QString label(const LayerEffectPanel& p, size_t row) { return p.form().rows[row]->ui()->label->text(); }

// The texts in the combo's own order, so comparing the lists also checks the order of the entries.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

// Each form's texts are looked up in its own context: the English translation renames some rows,
// shows the colour key as its hint and names the relief kinds.
TEST(EffectPanels, ReliefInnerAndStrokeFormsInEnglish)
{
    initTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(":/translate/Translations/nemrolib_en.qm"));
    QCoreApplication::installTranslator(&english);
    const QString hint = QStringLiteral(
        "<FONT COLOR=\"#18115A\"><b>Color</b></FONT><br><br>Click on the color square to open the Select Color dialog box.");
    InstallEffectPanels();
    const struct {
        int kind;
        const char* title;
    } reliefs[] = {{0, "Emboss"}, {8, "Bevel"}, {9, "Deboss"}};
    for (const auto& c : reliefs) {
        SCOPED_TRACE(c.kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        // Made but not started, since the title is expected to change between the two.
        auto p = made(doc);
        ASSERT_TRUE(p);
        // The form's title until the panel opens on its effect.
        EXPECT_EQ(p->form().group->title(), QStringLiteral("Emboss"));
        p->start(&doc.ws);
        // The three kinds share one form, and only start, which knows the effect, gives the title
        // of the kind.
        EXPECT_EQ(p->form().group->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(label(*p, 0), QStringLiteral("Shadow Opacity"));
        EXPECT_EQ(label(*p, 1), QStringLiteral("Highlight Opacity"));
        EXPECT_EQ(label(*p, 2), QStringLiteral("Smoothing"));
        EXPECT_EQ(label(*p, 4), QStringLiteral("Rotation"));
        // Row 7 is the one named slBorder, shown as Shift. The texts are taken by position, so a
        // reordered form fails here too.
        EXPECT_EQ(label(*p, 7), QStringLiteral("Shift"));
        EXPECT_EQ(p->form().color->statusTip(), hint);
        // Both colour wells of a relief panel carry the same hint; it does not tell the shadow
        // from the highlight.
        EXPECT_EQ(p->form().color2->statusTip(), hint);
        EXPECT_EQ(items(p->form().cbPosition), QStringList({"Bevel", "Emboss", "Deboss"}));
        EXPECT_EQ(p->form().btnDefault->text(), QStringLiteral("Default"));
        p->accept(false);
    }
    const struct {
        int kind;
        const char* title;
        const char* firstRow;
    } others[] = {{3, "Inner Shadow", "Distance"}, {6, "Inner Glow", "Range"}, {7, "Color Stroke", "Size"}, {4, "Satin", "Distance"}};
    for (const auto& c : others) {
        SCOPED_TRACE(c.kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        auto p = open(doc);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->form().group->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(label(*p, 0), QString::fromLatin1(c.firstRow));
        EXPECT_EQ(p->form().color->statusTip(), hint);
        if (c.kind == 7) EXPECT_EQ(items(p->form().cbPosition), QStringList({"Inner", "Center", "Outer"}));
        p->accept(false);
    }
    // Qt asks the most recently installed translator first and falls back to older ones. Left in
    // place, the English catalogue would fill in for a missing German text.
    QCoreApplication::removeTranslator(&english);

    QTranslator german;
    ASSERT_TRUE(german.load(":/translate/Translations/nemrolib_de.qm"));
    QCoreApplication::installTranslator(&german);
    {
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 3, -1));
        auto p = open(doc);
        EXPECT_EQ(label(*p, 0), QStringLiteral("Abstand"));
        // Opacity, Default and the colour hint are read from outside the numeric rows, so the
        // German check touches each sort of text on the form.
        EXPECT_EQ(p->form().slOpacity->ui()->label->text(), QStringLiteral("Deckkraft"));
        EXPECT_EQ(p->form().btnDefault->text(), QStringLiteral("Standard"));
        EXPECT_TRUE(p->form().color->statusTip().contains(QStringLiteral("<b>Farbe</b>")));
        p->accept(false);
    }
    QCoreApplication::removeTranslator(&german);
}

// The inner shadow, inner glow and stroke panels write the default record whenever Default is
// pressed (the layer is detached even on defaults, and accept finds nothing changed); the other
// panels leave an effect that holds the defaults alone.
TEST(EffectPanels, DefaultOnDefaultsDetachesOnlyTheInnerFamily)
{
    InstallEffectPanels();
    for (int kind : {3, 6, 7, 2, 5, 4, 0}) {
        SCOPED_TRACE(kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        const size_t base = doc.steps();
        auto p = open(doc);
        // Kept for its address only. A layer that was detached for writing is a different object
        // in the document, so the address reveals a write that leaves the values equal.
        const Layer* before = doc.layer();
        QTest::mouseClick(p->form().btnDefault, Qt::LeftButton);
        const bool detaches = kind == 3 || kind == 6 || kind == 7;
        // Checked before accept, since the history cannot show the difference: the step count ends
        // the same for both groups of panels.
        EXPECT_EQ(doc.layer() != before, detaches);
        p->accept(true);
        EXPECT_EQ(doc.steps(), base);
    }
}

// A field beyond its row's range (from a document) takes the row's nearest bound when shown,
// and that change is committed like any other.
TEST(EffectPanels, RowsClampFieldsBeyondTheirRange)
{
    InstallEffectPanels();
    // The cases touch one bound at a time: relief size from 1, angle up to 360 and depth up to
    // 150, inner shadow angle from 0, inner glow choke up to 100, stroke border from 1 and size up
    // to 200.
    const struct {
        int kind;
        size_t row;
        int stored, shown;
    } cases[] = {{0, 3, 0, 1},    {0, 4, 400, 360}, {9, 6, 151, 150}, {3, 1, -10, 0},
                 {6, 1, 101, 100}, {7, 2, 0, 1},     {7, 0, 201, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.row << " " << c.stored);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        const size_t base = doc.steps();
        // Written through the panel's own field accessors: open once, set the field by hand.
        // The field behind the row, for writing.
        auto field = [&](LayerEffect* e) -> int32_t& {
            if (auto* b = qobject_cast<BaseEmboss*>(e)) {
                auto& q = b->rwParams();
                return c.row == 3 ? q.size : c.row == 4 ? q.angle : q.depth;
            }
            if (auto* s = qobject_cast<InnerShadow*>(e)) return s->rwParams().angle;
            if (auto* g = qobject_cast<InnerGlow*>(e)) return g->rwParams().choke;
            auto* k = qobject_cast<ColorStroke*>(e);
            return c.row == 2 ? k->rwParams().border : k->rwParams().size;
        };
        doc.ws.BeginTransaction(QStringLiteral("setup"), QString(), 0);
        // The accessor is used inside the open transaction, on the writable effect it hands out,
        // so the value lands in the document without passing through a row.
        field(doc.ws.rwLayerEffect(1, 0)) = c.stored;
        doc.ws.Commit();
        auto p = open(doc);
        EXPECT_EQ(p->form().rows[c.row]->value(), c.shown);
        p->accept(true);
        // Here base was taken before the setup, so two steps are due: the setup's and the one for
        // the clamped value.
        EXPECT_EQ(doc.steps(), base + 2);
        // The document's effect is const and the field accessor needs a writable one, so a copy is
        // read instead; keep owns it and deletes it.
        auto* now = static_cast<LayerEffect*>(doc.effect()->Clone());
        const shared_ptr<LayerEffect> keep(now);
        EXPECT_EQ(field(now), c.shown);
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// The drop shadow, outer glow and colour overlay forms look their texts up in their own contexts
// too: in English every text is its key but the colour hint, the overlay's hint naming the
// current colour; in Russian none of them stays English.
TEST(EffectPanels, ShadowGlowAndOverlayFormsTranslated)
{
    initTranslations();
    InstallEffectPanels();
    const QString hint = QStringLiteral(
        "<FONT COLOR=\"#18115A\"><b>Color</b></FONT><br><br>Click on the color square to open the Select Color dialog box.");
    const QString overlayHint = QStringLiteral(
        "<FONT COLOR=\"#18115A\"><b>Current Color</b></FONT><br><br>Select a color from the dialog with a left-click on "
        "the square, or from the color palette, or use the Eyedropper tool to choose a color from the image.");
    // One line of expected texts for each language and kind. An empty hint means the form shares
    // the hint of the Russian drop shadow.
    const struct {
        const char* language;
        int kind;
        const char* title;
        QStringList rows;  // the opacity row, then the numeric rows
        const char* blendMode;
        const char* defaults;
        QString hint;
    } cases[] = {
        {"en", 2, "Drop Shadow", {"Opacity", "Distance", "Angle", "Spread", "Size"}, "Blend Mode", "Default", hint},
        {"en", 5, "Outer Glow", {"Opacity", "Range", "Spread", "Size"}, "Blend Mode", "Default", hint},
        {"en", 1, "Color Overlay", {"Opacity"}, "Blend Mode", "Default", overlayHint},
        {"ru", 2, "Тень", {"Непрозрачность", "Расстояние", "Угол", "Размах", "Размер"}, "Режим наложения",
         "По умолчанию", QStringLiteral("<FONT COLOR=\"#18115A\"><b>Цвет</b></FONT><br><br>Щёлкните по цветному "
                                        "квадрату, чтобы открыть диалог выбора цвета.")},
        {"ru", 5, "Внешнее свечение", {"Непрозрачность", "Диапазон", "Размах", "Размер"}, "Режим наложения",
         "По умолчанию", QString()},
        {"ru", 1, "Наложение цвета", {"Непрозрачность"}, "Режим наложения", "По умолчанию",
         QStringLiteral("<FONT COLOR=\"#18115A\"><b>Текущий цвет</b></FONT><br><br>Щёлкните левой кнопкой по "
                        "квадрату, чтобы выбрать цвет в диалоге, выберите цвет на цветовой палитре или возьмите "
                        "цвет из изображения инструментом «Пипетка».")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.kind);
        QTranslator catalogue;
        // The language code completes the resource path, so a catalogue that is not built in fails
        // here and not as a row of wrong texts.
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/translate/Translations/nemrolib_%1.qm").arg(QLatin1String(c.language))));
        QCoreApplication::installTranslator(&catalogue);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        auto p = open(doc);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->form().group->title(), QString::fromUtf8(c.title));
        // The opacity label is put in front of the numeric ones, matching the order of the table.
        // The colour overlay has no numeric rows, so its list ends up with this one entry.
        QStringList rows{p->form().slOpacity->ui()->label->text()};
        for (size_t i = 0; i < p->form().rows.size(); ++i) rows << label(*p, i);
        // Whole lists are compared, so a missing, extra or reordered row shows up as well as a
        // wrong text.
        EXPECT_EQ(rows, c.rows);
        // Only direct children are searched, because the rows have labels of their own deeper in
        // the tree and the one wanted belongs to the blend mode combo.
        EXPECT_EQ(p->form().group->findChild<QLabel*>(QStringLiteral("label"), Qt::FindDirectChildrenOnly)->text(), QString::fromUtf8(c.blendMode));
        EXPECT_EQ(p->form().btnDefault->text(), QString::fromUtf8(c.defaults));
        // Index 3 is the Russian drop shadow line of the table, so a case inserted before it would
        // shift the text meant here.
        if (c.hint.isEmpty()) EXPECT_EQ(p->form().color->statusTip(), cases[3].hint);
        else EXPECT_EQ(p->form().color->statusTip(), c.hint);
        p->accept(false);
        // Taken out within the loop, before the translator is destroyed and before the next
        // language is loaded.
        QCoreApplication::removeTranslator(&catalogue);
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// The names of the kinds in English: the add-effect menu as the layers panel fills it, the same
// menu retranslated after a language change, and each effect's own display name. Two kinds are
// shown under other words than their keys: the drop shadow and the colour stroke.
TEST(EffectPanels, KindNamesInEnglish)
{
    initTranslations();
    // The order of the menu, which is not that of the kind numbers: the bevel, kind 8, comes
    // second and the deboss, kind 9, third.
    const QStringList english = {"Emboss",       "Bevel",        "Deboss", "Inner Glow", "Outer Glow",
                                 "Color Overlay", "Outer Shadow", "Inner Shadow", "Satin", "Stroke"};
    // Separators carry no name of a kind and are skipped, so the list depends on the entries and
    // their order but not on how they are grouped.
    auto texts = [](const QMenu& m) {
        QStringList out;
        for (QAction* a : m.actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    };
    // Filled before the catalogue is installed, so its actions hold the source texts until
    // Retranslate is called on them.
    QMenu before;  // filled in the source language, then retranslated
    LayerEffect::Fill(&before);
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(":/translate/Translations/nemrolib_en.qm"));
    QCoreApplication::installTranslator(&catalogue);
    QMenu menu;
    LayerEffect::Fill(&menu);
    // Joined into one string, so that a failure prints both lists readably in full.
    EXPECT_EQ(texts(menu).join('|').toStdString(), english.join('|').toStdString());
    // The existing actions have to take the new texts; the entries must come out as in the menu
    // filled after the change.
    LayerEffect::Retranslate(&before);
    EXPECT_EQ(texts(before).join('|').toStdString(), english.join('|').toStdString());
    const struct {
        LayerEffect* effect;
        const char* name;
    } names[] = {{new Emboss, "Emboss"},   {new Bevel, "Bevel"},           {new Scarf, "Deboss"},
                 {new DropShadow, "Outer Shadow"}, {new ColorStroke, "Stroke"}, {new ColorOverlay, "Color Overlay"},
                 {new InnerShadow, "Inner Shadow"}, {new OuterGlow, "Outer Glow"}, {new InnerGlow, "Inner Glow"},
                 {new Satin, "Satin"}};
    for (const auto& n : names) {
        // The table holds bare pointers, and each effect gets its owner here, one per turn.
        // Nothing in the loop returns early, so all of them are released.
        const shared_ptr<LayerEffect> keep(n.effect);
        EXPECT_EQ(n.effect->Name().toStdString(), n.name) << n.effect->Type();
    }
    QCoreApplication::removeTranslator(&catalogue);
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// Where each form puts its controls in the group box's grid: row, column and spans of every
// widget, of the vertical spacer and of the button row, for every kind.
TEST(EffectPanels, GridRowsOfEveryForm)
{
    InstallEffectPanels();
    // Each string lists its cells by row and then column. Gaps in the row numbers belong to what
    // is expected, such as row 3 following row 0, so closing one up changes the result.
    const struct {
        int kind;
        const char* cells;
    } cases[] = {
        {0, "label 0,0 1x1|cbBlendMode 0,1 1x2|slShadowOpacity 1,0 1x2|shadowColor 1,2 1x1|"
            "slHighlightOpacity 3,0 1x2|highlightColor 3,2 1x1|slSmooth 4,0 1x3|slSize 5,0 1x3|slAngle 6,0 1x3|"
            "slAltitude 7,0 1x3|slDepth 8,0 1x3|slBorder 9,0 1x3|label_2 10,0 1x1|cbPosition 10,1 1x2|"
            "spacer 13,0 1x1|horizontalLayout 14,0 1x3"},
        {1, "label 0,0 1x1|cbBlendMode 0,1 1x1|overlayColor 0,2 1x1|slOpacity 3,0 1x3|spacer 4,0 1x1|"
            "horizontalLayout 5,0 1x3"},
        {2, "label 0,0 1x1|cbBlendMode 0,1 1x1|shadowColor 0,2 1x1|slOpacity 3,0 1x3|slDistance 4,0 1x3|"
            "slAngle 5,0 1x3|slSpread 6,0 1x3|slSize 7,0 1x3|spacer 10,0 1x1|horizontalLayout 11,0 1x3"},
        {3, "label 0,0 1x1|cbBlendMode 0,1 1x1|shadowColor 0,2 1x1|slOpacity 3,0 1x3|slDistance 4,0 1x3|"
            "slAngle 5,0 1x3|slChoke 6,0 1x3|slSize 7,0 1x3|spacer 10,0 1x1|horizontalLayout 11,0 1x3"},
        {4, "label 0,0 1x1|cbBlendMode 0,1 1x1|satinColor 0,2 1x1|slOpacity 3,0 1x3|slDistance 4,0 1x3|"
            "slAngle 5,0 1x3|slSize 6,0 1x3|checkBoxInvert 7,0 1x1|spacer 9,0 1x1|horizontalLayout 10,0 1x3"},
        {5, "label 0,0 1x1|cbBlendMode 0,1 1x1|glowColor 0,2 1x1|slOpacity 3,0 1x3|slRange 4,0 1x3|"
            "slSpread 5,0 1x3|slSize 6,0 1x3|spacer 9,0 1x1|horizontalLayout 10,0 1x3"},
        {6, "label 0,0 1x1|cbBlendMode 0,1 1x1|glowColor 0,2 1x1|slOpacity 3,0 1x3|slRange 4,0 1x3|"
            "slChoke 5,0 1x3|slSize 6,0 1x3|spacer 9,0 1x1|horizontalLayout 10,0 1x3"},
        {7, "label 0,0 1x1|cbBlendMode 0,1 1x1|satinColor 0,2 1x1|slOpacity 3,0 1x3|slSize 4,0 1x3|"
            "slSmooth 5,0 1x3|slBorder 6,0 1x3|label_2 7,0 1x1|cbPosition 7,1 1x1|spacer 8,0 1x1|"
            "horizontalLayout 9,0 1x3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        // The grid is complete as soon as the form is built, so the panel is not started. Hidden
        // rows are listed too, as hiding a widget does not take it out of its layout.
        auto p = made(doc);
        ASSERT_TRUE(p);
        auto* grid = qobject_cast<QGridLayout*>(p->form().group->layout());
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout_2"));
        // The grid gives positions and items separately; this pairs them up so they can be sorted
        // together.
        struct Cell {
            int row, column, rows, columns;
            QString name;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            Cell cell;
            // Fills the four numbers for any index below the count, so none of them is read unset.
            grid->getItemPosition(i, &cell.row, &cell.column, &cell.rows, &cell.columns);
            QLayoutItem* item = grid->itemAt(i);
            // A layout item is a widget, a nested layout or a spacer. The spacer has no object
            // name, so it gets a fixed one to appear in the list.
            if (item->widget()) cell.name = item->widget()->objectName();
            else if (item->layout()) cell.name = item->layout()->objectName();
            else if (QSpacerItem* s = item->spacerItem()) {
                cell.name = QStringLiteral("spacer");
                EXPECT_EQ(s->sizeHint(), QSize(20, 0));
                // With no height of its own and an expanding policy, the spacer takes up the spare
                // height and keeps the rows together at the top.
                EXPECT_EQ(s->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
            }
            cells.push_back(cell);
        }
        // The grid lists its items in the order they were added, which is no concern of this test;
        // sorting makes the result depend on positions alone.
        std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // An entry reads as name, row, column and spans: slOpacity 3,0 1x3 lies in row 3 from
        // column 0, one row high and three columns wide.
        QStringList out;
        for (const Cell& cell : cells)
            out << QStringLiteral("%1 %2,%3 %4x%5")
                       .arg(cell.name)
                       .arg(cell.row)
                       .arg(cell.column)
                       .arg(cell.rows)
                       .arg(cell.columns);
        EXPECT_EQ(out.join('|').toStdString(), std::string(c.cells));
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// Each panel class declares its own slots, start and accept among them, in the order the
// meta-object dispatch numbers them.
TEST(EffectPanels, SlotsInIndexOrder)
{
    InstallEffectPanels();
    // The names are listed in declaration order, so moving a slot in a class changes the result
    // even if nothing else does. The overlay declares start and accept first, the others last.
    const struct {
        int kind;
        const char* className;
        const char* order;
    } cases[] = {
        {0, "Nemro::Document::EmbossUI",
         "OnBlendModeChanged OnHlOpacityChanged OnHlColorChanged OnShOpacityChanged OnShColorChanged OnSizeChanged "
         "OnSmoothChanged OnAngleChanged OnAltitudeChanged OnDepthChanged OnBorderChanged OnPositionChanged "
         "OnDefaultPressed start accept"},
        {1, "Nemro::Document::ColorOverlayUI",
         "start accept OnBlendModeChanged OnOpacityChanged OnColorChanged OnDefaultPressed"},
        {2, "Nemro::Document::DropShadowUI",
         "OnBlendModeChanged OnOpacityChanged OnColorChanged OnDistanceChanged OnAngleChanged OnSpreadChanged "
         "OnSizeChanged OnDefaultPressed start accept"},
        {4, "Nemro::Document::SatinUI",
         "OnBlendModeChanged OnOpacityChanged OnColorChanged OnDistanceChanged OnAngleChanged OnSizeChanged "
         "OnInvertChanged OnDefaultPressed start accept"},
        {5, "Nemro::Document::OuterGlowUI",
         "OnBlendModeChanged OnOpacityChanged OnColorChanged OnRangeChanged OnSpreadChanged OnSizeChanged "
         "OnDefaultPressed start accept"},
        {3, "Nemro::Document::InnerShadowUI",
         "OnBlendModeChanged OnOpacityChanged OnColorChanged OnDistanceChanged OnAngleChanged OnChokeChanged "
         "OnSizeChanged OnDefaultPressed start accept"},
        {6, "Nemro::Document::InnerGlowUI",
         "OnBlendModeChanged OnOpacityChanged OnColorChanged OnRangeChanged OnChokeChanged OnSizeChanged "
         "OnDefaultPressed start accept"},
        {7, "Nemro::Document::ColorStrokeUI",
         "OnBlendModeChanged OnOpacityChanged OnColorChanged OnSizeChanged OnPositionChanged OnSmoothChanged "
         "OnBorderChanged OnDefaultPressed start accept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), c.kind, -1));
        auto p = made(doc);
        ASSERT_TRUE(p);
        // The call is virtual, so the base pointer yields the meta-object of the class actually
        // made.
        const QMetaObject* meta = p->metaObject();
        EXPECT_STREQ(meta->className(), c.className);
        QStringList names;
        // The range from methodOffset on holds what the class itself declares and leaves out
        // inherited methods. A signal or invokable method declared there would fail the type
        // check.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            EXPECT_EQ(meta->method(i).methodType(), QMetaMethod::Slot);
            names << QString::fromLatin1(meta->method(i).name());
        }
        EXPECT_EQ(names.join(' ').toStdString(), std::string(c.order));
        // The layers panel's connections by name reach the class's own start and accept.
        EXPECT_GE(meta->indexOfSlot("start(Nemro::Document::WorkSpace*)"), meta->methodOffset());
        // An inherited slot would have an index below the offset, and an unknown signature gives
        // -1, so both comparisons fail unless the class redeclares the slot.
        EXPECT_GE(meta->indexOfSlot("accept(bool)"), meta->methodOffset());
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

namespace {

// The colour the stand-in colour dialog picks.
DS::ColorExchange g_picked;
int g_dialogs = 0;
// Answers at once in place of a dialog. The slot is found by name at run time, so its name and the
// fully qualified argument type must match the receiver's; a mismatch would compile and simply
// deliver no colour.
void pickColour(const DS::ColorExchange&, QWidget* receiver, const QString&)
{
    ++g_dialogs;
    QMetaObject::invokeMethod(receiver, "onColorSelected", Q_ARG(Nemro::DataStorage::ColorExchange, g_picked));
}

}  // namespace

// One left click on a colour well opens the colour dialog, and the colour picked there goes into
// the field of that well; a right click leaves the well's colour. The relief panel's two wells
// each write their own colour.
TEST(EffectPanels, ColourWellsWriteTheirOwnColour)
{
    InstallEffectPanels();
    // The function pointer is shared by all colour wells of the process, so the former one is kept
    // and put back at the end.
    const auto saved = Nemro::GUI::ColorWidget::myColorDialogFunc;
    Nemro::GUI::ColorWidget::myColorDialogFunc = &pickColour;
    // Gives the colours in the order of the wells: for a relief the shadow first and the highlight
    // second. A kind with one well returns an empty colour as the second.
    auto colours = [](const LayerEffect* e) -> std::pair<DS::ColorExchange, DS::ColorExchange> {
        if (const auto* b = qobject_cast<const BaseEmboss*>(e)) return {b->Params().shColor, b->Params().hlColor};
        if (const auto* o = qobject_cast<const ColorOverlay*>(e)) return {o->Params().color, {}};
        if (const auto* s = qobject_cast<const Satin*>(e)) return {s->Params().color, {}};
        if (const auto* d = qobject_cast<const DropShadow*>(e)) return {d->Params().color, {}};
        if (const auto* k = qobject_cast<const ColorStroke*>(e)) return {k->Params().color, {}};
        return {};
    };
    for (int kind : {0, 1, 2, 4, 7}) {
        SCOPED_TRACE(kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        const size_t base = doc.steps();
        auto p = open(doc);
        ASSERT_TRUE(p);
        const auto before = colours(doc.effect());
        std::vector<Nemro::GUI::ColorWidget*> wells{p->form().color};
        // The second well exists on relief panels only and is null elsewhere.
        if (p->form().color2) wells.push_back(p->form().color2);
        for (size_t w = 0; w < wells.size(); ++w) {
            QTest::mouseClick(wells[w], Qt::RightButton);
            // Checked before the left click, so the state seen here can only come from the right
            // click.
            EXPECT_FALSE(wells[w]->isEmpty());
            // The colour depends on the well: (10, 200, 30) for the first and (30, 200, 30) for
            // the second. Wells that wrote each other's field would therefore be noticed.
            g_picked = DS::ColorExchange(QColor(10 + 20 * int(w), 200, 30));
            g_dialogs = 0;
            QTest::mouseClick(wells[w], Qt::LeftButton);
            // Lets events posted by the click run before the count and the colours are read.
            QCoreApplication::processEvents();
            EXPECT_EQ(g_dialogs, 1);
        }
        const auto after = colours(doc.effect());
        EXPECT_TRUE(after.first.IsEqual(DS::ColorExchange(QColor(10, 200, 30)), false));
        if (wells.size() == 2) {
            EXPECT_TRUE(after.second.IsEqual(DS::ColorExchange(QColor(30, 200, 30)), false));
        } else {
            EXPECT_TRUE(after.second.IsEqual(before.second, false));
        }
        p->accept(true);
        // Two picked colours on a relief panel still make one step, as both belong to the same
        // edit.
        EXPECT_EQ(doc.steps(), base + 1);
    }
    Nemro::GUI::ColorWidget::myColorDialogFunc = saved;
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// Dragging the opacity slider: the colour overlay follows the row's deferred report (once the
// slider has rested), the drop shadow every movement.
TEST(EffectPanels, OverlayOpacityFollowsTheRestingSlider)
{
    InstallEffectPanels();
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        auto p = open(doc);
        ASSERT_TRUE(p);
        p->show();
        QCoreApplication::processEvents();
        Nemro::GUI::Param* row = p->form().slOpacity;
        auto* slider = row->ui()->slider;
        QApplication::setActiveWindow(p.get());
        // The window is made active and the slider focused first, as input sent to an inactive
        // window could be handled differently.
        slider->setFocus();
        // Half the handle is added to both positions, so the press and the move stay on the
        // stretch the handle's centre can reach. The move covers 20 pixels.
        const int h = slider->halfHandle();
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 20, y));
        // Built by hand so that it says what a drag says: no button caused the event, but the left
        // one is held. Without the held button it would be mere hovering.
        QMouseEvent move(QEvent::MouseMove, QPointF(h + 40, y), slider->mapToGlobal(QPoint(h + 40, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        const int shown = row->value();
        // A drag that left the row at 100 would make the expected value equal to the starting one,
        // and the checks below would prove nothing.
        ASSERT_LT(shown, 100);
        const float expected = float(shown) / 100.0f;
        if (kind == 1) {
            // Directly after the move the overlay must still hold its old opacity, although the
            // row already shows the new one.
            EXPECT_FLOAT_EQ(doc.effect()->Combiner()->OpacityCoeff(), 1.0f);
            // Waits in steps of 10 ms, up to about a second, and leaves as soon as the value
            // changes, so the test does not depend on the exact delay.
            for (int i = 0; i < 100 && doc.effect()->Combiner()->OpacityCoeff() == 1.0f; ++i) QTest::qWait(10);
        }
        // No events are processed for the drop shadow between the move and this line, so its value
        // must have been written during the move itself. The button is still down for both kinds.
        EXPECT_FLOAT_EQ(doc.effect()->Combiner()->OpacityCoeff(), expected);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(h + 40, y));
        p->accept(true);
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// A mode the combo does not offer leaves it without a selection and the effect keeps its mode;
// an opacity of 0.125 shows as 13, and moving the row to 50 stores 0.5.
TEST(EffectPanels, ModesNotOfferedAndOpacityShownRounded)
{
    InstallEffectPanels();
    for (int kind : {1, 2, 4, 7}) {
        // Two modes that these panels' combos do not list, though a document may well hold them.
        for (int mode : {int(LayerCombinerBase::PassThrough), int(LayerCombinerBase::Dissolve)}) {
            SCOPED_TRACE(testing::Message() << kind << " mode " << mode);
            Doc doc;
            ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
            doc.ws.BeginTransaction(QStringLiteral("setup"), QString(), 0);
            LayerEffect* e = doc.ws.rwLayerEffect(1, 0);
            e->rwCombiner().ExclusiveData();
            e->rwCombiner()->SetMode(mode);
            e->rwCombiner()->SetOpacityCoeff(0.125f);
            doc.ws.Commit();
            // The setup is a step of its own and is left out by counting after it.
            const size_t base = doc.steps();
            {
                auto p = open(doc);
                EXPECT_EQ(p->form().cbBlendMode->findData(mode), -1);
                // With no entry for the mode the combo has to show nothing; falling back to the
                // first entry would claim a mode the effect does not have.
                EXPECT_EQ(p->form().cbBlendMode->currentIndex(), -1);
                EXPECT_EQ(p->form().slOpacity->value(), 13);
                // Accepting without a selection must not store -1 or any other mode, and 0.125
                // must not become the 0.13 the row shows.
                p->accept(true);
                EXPECT_EQ(doc.steps(), base);
                EXPECT_EQ(doc.effect()->Combiner()->Mode(), mode);
            }
            auto p = open(doc);
            p->form().slOpacity->setValue(50);
            EXPECT_FLOAT_EQ(doc.effect()->Combiner()->OpacityCoeff(), 0.5f);
            // Opacity and mode sit in the same combiner, so a write of the one could carry the
            // combo's empty selection into the other; the mode has to survive it.
            EXPECT_EQ(doc.effect()->Combiner()->Mode(), mode);
            p->accept(true);
            EXPECT_EQ(doc.steps(), base + 1);
        }
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

// The glows' range row is hidden, yet it shows the stored range, and a change of the range alone
// is a change the panel commits.
TEST(EffectPanels, HiddenRangeRowsKeepTheirField)
{
    InstallEffectPanels();
    for (int kind : {5, 6}) {
        SCOPED_TRACE(kind);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), kind, -1));
        doc.ws.BeginTransaction(QStringLiteral("setup"), QString(), 0);
        LayerEffect* e = doc.ws.rwLayerEffect(1, 0);
        // The two glow classes are unrelated for this cast, so exactly one of the two lines
        // applies to each kind.
        if (auto* o = qobject_cast<OuterGlow*>(e)) o->rwParams().range = 37;
        if (auto* g = qobject_cast<InnerGlow*>(e)) g->rwParams().range = 37;
        doc.ws.Commit();
        const size_t base = doc.steps();
        auto p = open(doc);
        p->show();
        Nemro::GUI::Param* range = p->form().rows[0];
        EXPECT_EQ(range->objectName(), QStringLiteral("slRange"));
        // The panel is shown at this point, so the row is absent because it was hidden itself and
        // not because its parent is.
        EXPECT_FALSE(range->isVisibleTo(p.get()));
        EXPECT_EQ(range->maximum(), 100);
        EXPECT_EQ(range->value(), 37);
        // Moved through the row although no user can reach it: the hidden row stays connected to
        // its field and its change counts in accept.
        range->setValue(60);
        p->accept(true);
        EXPECT_EQ(doc.steps(), base + 1);
        const LayerEffect* now = doc.effect();
        // Read again after accept, since the edit may have put another effect object into the
        // document.
        const int stored = qobject_cast<const OuterGlow*>(now) ? qobject_cast<const OuterGlow*>(now)->Params().range
                                                                : qobject_cast<const InnerGlow*>(now)->Params().range;
        EXPECT_EQ(stored, 60);
    }
}

}  // namespace EffectPanelsTestLocal

namespace EffectPanelsTestLocal {

namespace {

// Deletions requested with deleteLater are not carried out by processEvents alone in a test
// without a running event loop, so they are sent explicitly. It goes round three times because a
// deletion can post further events.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

}  // namespace

// The road a user takes: a double click on the effect's row in the layers panel opens its panel
// in the popup; a distance typed into the row reaches the document when the row's edit ends, and
// the popup's Return keeps it as one "Layer Effect Options" step while Escape drops it.
TEST(EffectPanels, EditedFromTheLayersPanelPopup)
{
    InstallEffectPanels();
    // Both endings run the same way up to the typed value and start from a fresh document.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        Doc doc;
        ASSERT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, doc.active(), 2, -1));
        doc.ws.SetActiveLayers(doc.active());
        const size_t base = doc.steps();
        Nemro::GUI::LayersComponent layers;
        layers.resize(320, 600);
        layers.show();
        layers.ConnectToWS(&doc.ws);
        QTreeWidgetItem* row =
            layers.FindTreeItem(1, Nemro::GUI::LayersComponent::NodeEffect, 0, layers.Tree()->invisibleRootItem());
        ASSERT_NE(row, nullptr);
        // Renders the tree at once, without waiting for a paint event, before the row's rectangles
        // are read below.
        layers.Tree()->grab();
        const auto* holder = Nemro::GUI::LayersComponent::Holder(row);
        ASSERT_NE(holder, nullptr);
        // The name cell is the target, as the row is split into several cells. The rectangle is in
        // viewport coordinates, so the mouse events go to the viewport and not to the tree.
        const QPoint at = holder->subItemRects[size_t(Nemro::GUI::LayersComponent::SubName)].center();
        QWidget* viewport = layers.Tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // The guarded pointer becomes null when the dialog is deleted, which is how the end of the
        // test can ask about an object that is gone.
        QPointer<Nemro::GUI::PopupDialog> dialog = layers.PopupForm();
        ASSERT_NE(dialog, nullptr);
        auto* panel = dialog->findChild<DropShadowUI*>();
        ASSERT_NE(panel, nullptr);
        // Opening the popup has already started the panel, so the edit is under way before
        // anything is typed.
        EXPECT_TRUE(doc.ws.InTransaction());
        auto* distance = panel->findChild<Nemro::GUI::Param*>(QStringLiteral("slDistance"));
        ASSERT_NE(distance, nullptr);
        QSpinBox* spin = distance->ui()->spinBox;
        QApplication::setActiveWindow(dialog.data());
        spin->setFocus();
        // Selecting the old text makes the typed digits replace it; otherwise they would be added
        // to the 10 already there.
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("25"));
        if (keep) {
            // Return in the row ends its edit, then reaches the popup, which accepts.
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            QTest::keyClick(spin, Qt::Key_Tab);  // the edit ends as the focus leaves the row
            // The distance is in the document before Escape is pressed, so the 10 found at the end
            // was really restored and not just never overwritten.
            EXPECT_EQ(static_cast<const DropShadow*>(doc.effect())->Params().distance, 25);
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
        }
        // The panel forgets its popup as soon as it closes, while the object itself may live on
        // until the events in settle have run.
        EXPECT_EQ(layers.PopupForm(), nullptr);
        EXPECT_FALSE(doc.ws.InTransaction());
        // 10 is the distance a new drop shadow starts with.
        EXPECT_EQ(static_cast<const DropShadow*>(doc.effect())->Params().distance, keep ? 25 : 10);
        EXPECT_EQ(doc.steps(), base + (keep ? 1 : 0));
        if (keep) EXPECT_EQ(doc.lastName(), QStringLiteral("Layer Effect Options"));
        settle();
        EXPECT_TRUE(dialog.isNull());
    }
}

}  // namespace EffectPanelsTestLocal
