// Layer commands: enabling rules, effects on a small document, history names, and every
// command undone and redone giving back the very same snapshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "document/UserCommands.h"
#include "document/layers/LayerEffectsRelief.h"
#include "document/layers/RasterLayer.h"

namespace LayerCommandsTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

namespace {

class KindEffect : public LayerEffect {
    Q_OBJECT
    Q_CLASSINFO("EffectName", "Drop Shadow")
public:
    explicit KindEffect(int type = 2) : m_type(type) {}
    Scriptable* Clone() const override { return new KindEffect(*this); }
    int Type() const override { return m_type; }
    ePriority Priority() const override { return Below; }

private:
    int m_type;
};

// A maker of the process-wide registry replaced for one test: at the end of the scope the
// built-in maker of the kind (that of `Builtin`) is registered again, so that the tests run after
// it in the same process (the effect panels', a repeated run) make the real effect.
template <typename Builtin>
class ReplacedEffectMaker {
public:
    ReplacedEffectMaker(int kind, UserCommands::EffectFactory maker) : m_kind(kind)
    {
        UserCommands::RegisterLayerEffect(kind, maker);
    }
    ~ReplacedEffectMaker()
    {
        UserCommands::RegisterLayerEffect(m_kind, []() -> LayerEffect* { return new Builtin; });
    }
    ReplacedEffectMaker(const ReplacedEffectMaker&) = delete;
    ReplacedEffectMaker& operator=(const ReplacedEffectMaker&) = delete;

private:
    int m_kind;
};

// Top first: 1 "A", 2 "G" (group holding 4 "C", 5 "D"), 3 "B"; document 1000 x 500 RGB.
struct Doc {
    WorkSpace ws;
    explicit Doc(SizeT<int> size = {1000, 500})
    {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize(size);
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, true));
        auto add = [&](unsigned parent, unsigned below, Layer* raw, const char* name) {
            raw->SetName(QString::fromLatin1(name));
            shared_ptr<Layer> l(raw);
            d->internalAddLayer(l, parent, below, InsertBelow);
        };
        add(0, 0, new RasterLayer, "A");
        add(0, 1, new LayerGroup, "G");
        add(0, 2, new RasterLayer, "B");
        add(2, 0, new RasterLayer, "C");
        add(2, 4, new RasterLayer, "D");
        snapshots_t s;
        s.records.push_back({d, QString()});
        ws.SetDocuments(s, "doc", true);
    }
    std::vector<unsigned> children(unsigned group) const
    {
        std::vector<unsigned> out;
        const LayerGroup* g = group == 0 ? ws.Document()->Root().get() : ws.Document()->Get<LayerGroup>(group).get();
        for (const auto& c : g->GetChildren()) out.push_back(c->Id());
        return out;
    }
    size_t steps() const { return ws.History().ActiveGroup()->entries.size(); }
    QString lastName() const { return ws.History().ActiveGroup()->entries.back().name; }
};

ActiveLayers act(std::vector<unsigned> ids)
{
    ActiveLayers a;
    a.layers = std::move(ids);
    return a;
}

}  // namespace

TEST(LayerCommands, ArrangeFlagsAndMoves)
{
    Doc doc;
    struct Case {
        std::vector<unsigned> active;
        int flags;
    };
    const Case cases[] = {
        {{1}, 12}, {{3}, 3}, {{2}, 15}, {{1, 3}, 9}, {{1, 2, 3}, 0}, {{1, 2}, 12}, {{4}, 12}, {{4, 5}, 0}, {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserCommands::ArrangeLayersFlags(&doc.ws, act(c.active)), c.flags) << c.active.size();

    UserCommands::ArrangeLayers(&doc.ws, act({1}), UserCommands::SendToBack);
    EXPECT_EQ(doc.children(0), (std::vector<unsigned>{2, 3, 1}));
    EXPECT_EQ(doc.lastName(), "Send To Back");
    UserCommands::ArrangeLayers(&doc.ws, act({1}), UserCommands::BringForward);
    EXPECT_EQ(doc.children(0), (std::vector<unsigned>{2, 1, 3}));
    UserCommands::ArrangeLayers(&doc.ws, act({2}), UserCommands::SendBackward);
    EXPECT_EQ(doc.children(0), (std::vector<unsigned>{1, 2, 3}));
    const size_t before = doc.steps();
    UserCommands::ArrangeLayers(&doc.ws, act({3}), UserCommands::SendBackward);  // already last
    EXPECT_EQ(doc.steps(), before);
}

TEST(LayerCommands, CanDeleteRules)
{
    Doc doc;
    EXPECT_TRUE(UserCommands::CanDelete(&doc.ws, act({1}), UserCommands::DeleteLayers));
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({1, 2, 3}), UserCommands::DeleteLayers)) << "every top-level layer";
    EXPECT_TRUE(UserCommands::CanDelete(&doc.ws, act({2}), UserCommands::DeleteUngroup));
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({1}), UserCommands::DeleteUngroup));
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({1}), UserCommands::DeleteMask));
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({1}), UserCommands::DeleteEffects));
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({}), UserCommands::DeleteLayers));
    // A fully locked layer inside the group keeps the group.
    UserCommands::SetLayerLock(&doc.ws, act({5}), LockAll, -1);
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({2}), UserCommands::DeleteLayers));
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({5}), UserCommands::DeleteLayers));
    // Inside a transaction nothing can be deleted.
    doc.ws.BeginTransaction("x", QString(), BM_Command);
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({1}), UserCommands::DeleteLayers));
    doc.ws.Rollback();

    Doc single;
    UserCommands::Delete(&single.ws, act({1, 2, 3}), true, UserCommands::DeleteLayers);
    UserCommands::Duplicate(&single.ws, single.ws.Document(), act({}), {0, 0}, QString(), QString());
}

TEST(LayerCommands, OnlyLayerOfADocumentStays)
{
    Doc doc;
    UserCommands::Delete(&doc.ws, act({2, 3}), true, UserCommands::DeleteLayers);
    ASSERT_EQ(doc.children(0), std::vector<unsigned>{1});
    EXPECT_FALSE(UserCommands::CanDelete(&doc.ws, act({1}), UserCommands::DeleteLayers));
}

TEST(LayerCommands, DeleteGroupSilentlyAndUngroup)
{
    {
        Doc doc;
        UserCommands::Delete(&doc.ws, act({2}), true, UserCommands::DeleteLayers);
        EXPECT_EQ(doc.children(0), (std::vector<unsigned>{1, 3}));
        EXPECT_EQ(doc.lastName(), "Remove Layer");
    }
    {
        // Asked without anybody to answer (offscreen): the group and its contents stay.
        Doc doc;
        const size_t before = doc.steps();
        UserCommands::Delete(&doc.ws, act({2}), false, UserCommands::DeleteLayers);
        EXPECT_EQ(doc.children(0), (std::vector<unsigned>{1, 2, 3}));
        EXPECT_EQ(doc.steps(), before);
    }
    {
        Doc doc;
        doc.ws.SetSingleActiveLayer(2);
        UserCommands::Delete(&doc.ws, act({2}), false, UserCommands::DeleteUngroup);  // never asks
        EXPECT_EQ(doc.children(0), (std::vector<unsigned>{1, 4, 5, 3}));
        EXPECT_EQ(doc.lastName(), "Ungroup Layers");
        const size_t before = doc.steps();
        UserCommands::Delete(&doc.ws, act({1}), false, UserCommands::DeleteUngroup);  // no group: nothing
        EXPECT_EQ(doc.steps(), before);
    }
}

namespace {

// Makes the program believe that a person sits at the screen (its dialogs are shown) while the
// test plays that person; the environment is given back at the end.
class PersonAtTheScreen {
public:
    PersonAtTheScreen()
    {
        for (const char* name : {"QT_QPA_PLATFORM", "NEMRO_NO_DIALOGS", "DISPLAY"}) {
            const char* value = std::getenv(name);
            m_saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("NEMRO_NO_DIALOGS");
        if (!std::getenv("DISPLAY")) setenv("DISPLAY", ":0", 1);
    }
    ~PersonAtTheScreen()
    {
        for (const auto& [name, value] : m_saved) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// Answers the next modal message box with `answer` once it is shown; `seen` receives the box's
// icon, text and button texts in their order, and the default button's text.
struct QuestionSeen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, defaultButton;
    QStringList buttons;
    bool asked = false;
};

void answerNextQuestion(QuestionSeen& seen, const std::function<void(QMessageBox&)>& answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        seen.asked = true;
        seen.icon = box->icon();
        seen.text = box->text();
        // The buttons as the layout shows them, left to right.
        QList<QAbstractButton*> shown = box->buttons();
        std::sort(shown.begin(), shown.end(),
                  [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* b : shown) seen.buttons << b->text().remove(QLatin1Char('&'));
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        answer(*box);
    });
    poll->start(10);
}

QAbstractButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text().remove(QLatin1Char('&')) == text) return b;
    return nullptr;
}

}  // namespace

TEST(LayerCommands, DeletingAGroupAsksWhetherItsContentsGoToo)
{
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> answer;
        std::vector<unsigned> rootAfter;
        bool recorded;
    };
    const Case cases[] = {
        {"Group and Contents",
         [](QMessageBox& box) { QTest::mouseClick(buttonNamed(box, "Group and Contents"), Qt::LeftButton); },
         {1, 3}, true},
        {"Group Only", [](QMessageBox& box) { QTest::mouseClick(buttonNamed(box, "Group Only"), Qt::LeftButton); },
         {1, 4, 5, 3}, true},
        {"Cancel", [](QMessageBox& box) { QTest::mouseClick(buttonNamed(box, "Cancel"), Qt::LeftButton); },
         {1, 2, 3}, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, {1, 2, 3}, false},
        {"Return takes the default", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, {1, 3},
         true},
    };
    for (const Case& c : cases) {
        const PersonAtTheScreen person;
        Doc doc;
        doc.ws.SetSingleActiveLayer(2);  // the group the layers panel deletes is its active layer
        const size_t before = doc.steps();
        QuestionSeen seen;
        answerNextQuestion(seen, c.answer);
        UserCommands::Delete(&doc.ws, act({2}), false, UserCommands::DeleteLayers);
        ASSERT_TRUE(seen.asked) << c.what;
        EXPECT_EQ(seen.icon, QMessageBox::Question) << c.what;
        EXPECT_EQ(seen.text, " Delete the group 'G' and its contents or delete only the group ?") << c.what;
        EXPECT_EQ(seen.buttons, (QStringList{"Group and Contents", "Group Only", "Cancel"})) << c.what;
        EXPECT_EQ(seen.defaultButton, "Group and Contents") << c.what;
        EXPECT_EQ(doc.children(0), c.rootAfter) << c.what;
        EXPECT_EQ(doc.steps(), before + (c.recorded ? 1 : 0)) << c.what;
        if (c.recorded) EXPECT_EQ(doc.lastName(), "Remove Layer") << c.what;
    }
}

TEST(LayerCommands, NewLayersGroupsAndThumbnails)
{
    struct Case {
        SizeT<int> doc;
        SizeT<int> thumb;
    };
    const Case cases[] = {{{1000, 500}, {256, 128}}, {{256, 100}, {256, 100}}, {{10, 40}, {64, 256}}};
    for (const Case& c : cases) {
        Doc doc(c.doc);
        const unsigned id = UserCommands::CreateRasterLayer(&doc.ws, act({1}), InsertAbove);
        ASSERT_NE(id, 0u);
        QImage t;
        ASSERT_TRUE(doc.ws.Document()->GetLayer(id)->GetThumbnail(t, false, -1));
        EXPECT_EQ(t.size(), QSize(c.thumb.width, c.thumb.height));
        EXPECT_EQ(t.pixel(0, 0), 0u);
        EXPECT_EQ(doc.lastName(), "New Layer");
    }
    Doc doc;
    // A group active with mode 1: the front of the group; with mode 0: in front of the group.
    const unsigned inGroup = UserCommands::CreateRasterLayer(&doc.ws, act({2}), InsertAbove);
    EXPECT_EQ(doc.children(2).front(), inGroup);
    const unsigned beside = UserCommands::CreateRasterLayer(&doc.ws, act({2}), eInsertMode(0));
    EXPECT_EQ(doc.children(0), (std::vector<unsigned>{1, beside, 2, 3}));

    const unsigned g = UserCommands::CreateGroupLayer(&doc.ws, act({1, 3}), InsertAbove, false);
    EXPECT_EQ(doc.lastName(), "New Group");
    EXPECT_EQ(doc.children(g), (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(doc.ws.Document()->GetLayer(g)->Combiner()->Mode(), LayerCombiner::PassThrough);
}

TEST(LayerCommands, RefusedCreationsLeaveNoHistory)
{
    Doc doc;
    const size_t before = doc.steps();
    EXPECT_EQ(UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 4, InsertAbove), 0u);
    EXPECT_EQ(UserCommands::CreateAdjustLayer(&doc.ws, act({1}), 9, InsertAbove), 0u);
    EXPECT_FALSE(UserCommands::CreateLayerEffect(&doc.ws, act({1}), 10, -1)) << "no such kind";
    std::optional<ReplacedEffectMaker<Satin>> maker(std::in_place, 4, nullptr);
    EXPECT_FALSE(UserCommands::CreateLayerEffect(&doc.ws, act({1}), 4, -1)) << "a kind without a maker";
    maker.emplace(4, []() -> LayerEffect* { return new KindEffect(4); });
    EXPECT_TRUE(UserCommands::CreateLayerEffect(&doc.ws, act({1}), 4, -1));
    EXPECT_EQ(doc.lastName(), "Add Layer Effect \"%1\"{TT1}Drop Shadow{TC1}LayerEffects{/TT1}");
    const size_t after = doc.steps();
    EXPECT_EQ(after, before + 1);
    EXPECT_FALSE(UserCommands::CreateLayerEffect(&doc.ws, act({1}), 4, -1)) << "one of each kind";
    EXPECT_FALSE(UserCommands::CreateLayerEffect(&doc.ws, act({1, 3}), 4, -1));
    EXPECT_EQ(doc.steps(), after);
}

TEST(LayerCommands, DuplicatingSelectedEffectsCopiesThem)
{
    Doc doc;
    const ReplacedEffectMaker<Satin> satin(4, []() -> LayerEffect* { return new KindEffect(4); });
    const ReplacedEffectMaker<ColorStroke> stroke(7, []() -> LayerEffect* { return new KindEffect(7); });
    UserCommands::CreateLayerEffect(&doc.ws, act({1}), 4, -1);
    UserCommands::CreateLayerEffect(&doc.ws, act({1}), 7, -1);
    doc.ws.SetSingleActiveLayer(3);
    ActiveLayers source;
    source.SetActiveEffects(1, {0, 1});
    UserCommands::Duplicate(&doc.ws, doc.ws.Document(), source, {0, 0}, QString(), QString());
    EXPECT_EQ(doc.lastName(), "Duplicate Layer Effects");
    const auto& target = doc.ws.Document()->GetLayer(3)->Effects();
    ASSERT_EQ(target.size(), 2u);
    EXPECT_NE(target[0].get(), doc.ws.Document()->GetLayer(1)->Effects()[0].get()) << "copies, not shared";
}

TEST(LayerCommands, MergeFlags)
{
    Doc doc;
    EXPECT_EQ(UserCommands::MergeFlags(&doc.ws, act({2})), 1 | 8);
    EXPECT_EQ(UserCommands::MergeFlags(&doc.ws, act({1, 3})), 2);
    EXPECT_EQ(UserCommands::MergeFlags(&doc.ws, act({1})), 8);
    UserCommands::SetLayersCommonVisible(&doc.ws, act({3}), false, QString());
    EXPECT_EQ(UserCommands::MergeFlags(&doc.ws, act({2})), 1 | 4 | 8);
    EXPECT_EQ(UserCommands::MergeFlags(&doc.ws, act({})), 0);

    // The layers inside a hidden group are not shown: with every top-level layer hidden nothing
    // visible is left to merge, whatever the own flags of the group's layers say.
    Doc hidden;
    for (unsigned id : {1u, 2u, 3u}) UserCommands::SetLayersCommonVisible(&hidden.ws, act({id}), false, QString());
    ASSERT_FALSE(hidden.ws.Document()->GetLayer(2)->IsCommonVisible());
    ASSERT_TRUE(hidden.ws.Document()->GetLayer(4)->IsCommonVisible());
    EXPECT_EQ(UserCommands::MergeFlags(&hidden.ws, act({3})), 0);
}

// Every command, undone and redone, gives back the very snapshots before and after it.
TEST(LayerCommands, EveryCommandUndoesAndRedoesExactly)
{
    Doc doc;
    const std::vector<std::pair<const char*, std::function<void(WorkSpace&)>>> commands = {
        {"raster", [](WorkSpace& ws) { UserCommands::CreateRasterLayer(&ws, act({1}), InsertAbove); }},
        {"artistic", [](WorkSpace& ws) { UserCommands::CreateArtisticLayer(&ws, act({3}), InsertBelow); }},
        {"shapes", [](WorkSpace& ws) { UserCommands::CreateShapesLayer(&ws, act({4}), InsertAbove); }},
        {"group", [](WorkSpace& ws) { UserCommands::CreateGroupLayer(&ws, act({1}), InsertAbove, true); }},
        {"effect", [](WorkSpace& ws) { UserCommands::CreateLayerEffect(&ws, act({3}), 2, -1); }},
        {"mask", [](WorkSpace& ws) { UserCommands::CreateLayerMask(&ws, act({3}), false, false, false); }},
        {"apply mask", [](WorkSpace& ws) { UserCommands::ApplyLayerMask(&ws, act({3})); }},
        {"duplicate", [](WorkSpace& ws) { UserCommands::Duplicate(&ws, ws.Document(), act({4, 5}), {0, 0}, QString(), "X"); }},
        {"arrange", [](WorkSpace& ws) { UserCommands::ArrangeLayers(&ws, act({3}), UserCommands::BringToFront); }},
        {"hide", [](WorkSpace& ws) { UserCommands::SetLayersCommonVisible(&ws, act({3}), false, QString()); }},
        {"hide many", [](WorkSpace& ws) { UserCommands::SetLayersCommonVisible(&ws, act({4, 5}), false, QString()); }},
        {"lock", [](WorkSpace& ws) { UserCommands::SetLayerLock(&ws, act({5}), LockPosition, 1); }},
        {"effects off", [](WorkSpace& ws) { UserCommands::SetLayersAllEffectsDisabled(&ws, act({3}), true); }},
        {"link", [](WorkSpace& ws) { UserCommands::SetLayerMaskLinked(&ws, act({3}), false); }},
        {"merge", [](WorkSpace& ws) { UserCommands::MergeLayer(&ws, act({4, 5}), UserCommands::MergeLayers); }},
        {"rasterize", [](WorkSpace& ws) { UserCommands::RasterizeLayer(&ws, act({1}), QString()); }},
        {"delete", [](WorkSpace& ws) { UserCommands::Delete(&ws, act({1}), true, UserCommands::DeleteLayers); }},
        {"ungroup", [](WorkSpace& ws) { UserCommands::Delete(&ws, act({2}), true, UserCommands::DeleteUngroup); }},
        {"merge all", [](WorkSpace& ws) { UserCommands::MergeLayer(&ws, act({3}), UserCommands::MergeAll); }},
    };
    for (const auto& [name, command] : commands) {
        const shared_ptr<DocumentData> before = doc.ws.Document();
        const ActiveLayers activeBefore = doc.ws.GetActiveLayers();
        command(doc.ws);
        const shared_ptr<DocumentData> after = doc.ws.Document();
        if (after.get() == before.get()) continue;  // nothing to do for this document state
        EXPECT_FALSE(doc.ws.InTransaction()) << name;
        doc.ws.Undo();
        EXPECT_EQ(doc.ws.Document().get(), before.get()) << name;
        doc.ws.Redo();
        EXPECT_EQ(doc.ws.Document().get(), after.get()) << name;
        (void)activeBefore;
    }
    EXPECT_EQ(doc.children(0).size(), 1u) << "merge all leaves one layer";
}

}  // namespace LayerCommandsTestLocal

#include "LayerCommandsTest.moc"
