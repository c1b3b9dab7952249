// Names from documents shown by widgets that decide between plain and rich text themselves (tool
// tips, automatic-format labels, message boxes): a name written as markup is shown as written,
// with no image loaded and no markup laid out, in the history panel's tool tips, the layers
// panel's group question and the widget kit's message dialogs.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "document/UserCommands.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/panels/HistoryComponent.h"
#include "gui/WarningDlg.h"

namespace PlainNamesTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::HistoryComponent;

namespace {

// What a widget shows for `text` it holds in `format`, decided as the toolkit decides it: the
// text itself when plain, else the text of the laid-out markup; `images` counts the images the
// markup would load.
struct Shown {
    QString text;
    int images = 0;
};

Shown shownText(const QString& text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) return {text, 0};
    QTextDocument doc;
    doc.setHtml(text);
    Shown s{doc.toPlainText(), 0};
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++s.images;
    return s;
}

// The dialogs' checks answer yes while the test runs on the offscreen platform, so that the
// program's road shows its boxes; the platform itself stays offscreen.
struct DialogsAllowed {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    DialogsAllowed()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", ":0");
    }
    ~DialogsAllowed()
    {
        qputenv("QT_QPA_PLATFORM", platform);
        if (display.isEmpty()) qunsetenv("DISPLAY");
        else qputenv("DISPLAY", display);
    }
};

// The texts of the labels of the next modal dialog, as they are shown; the dialog is then
// rejected.
std::vector<Shown> labelsOfNextDialog(const std::function<void()>& open)
{
    std::vector<Shown> out;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) return;
        seen = true;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (!l->text().isEmpty()) out.push_back(shownText(l->text(), l->textFormat()));
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << "no dialog was shown";
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    QString image;
    QString name;  // a name that loads the image and sets a font when taken as markup
    Fixture()
    {
        image = dir.filePath(QStringLiteral("private.png"));
        QImage pixel(8, 8, QImage::Format_ARGB32);
        pixel.fill(Qt::red);
        pixel.save(image);
        name = QStringLiteral("<img src=\"%1\"><b>bold</b> & <font size=7>big</font>").arg(image);
    }
};

// A document with a group named `groupName` holding one layer, as a file brings it, opened with a
// checkpoint named `checkpointName` before the state it opens at.
void loadNamed(WorkSpace& ws, const QString& groupName, const QString& checkpointName)
{
    auto make = [] {
        shared_ptr<DocumentData> d(new DocumentData);
        d->SetSize({16, 16});
        d->SetChannelSet(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpaceRGB, true));
        d->SetChannelType(DataStorage::TypeUInt8);
        return d;
    };
    shared_ptr<DocumentData> d = make();
    auto* group = new LayerGroup;
    group->SetName(groupName);
    shared_ptr<Layer> outer(group);
    d->internalAddLayer(outer, 0, 0, InsertBelow);
    auto* inner = new RasterLayer;
    inner->SetName(QStringLiteral("inner"));
    inner->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    shared_ptr<Layer> held(inner);
    d->internalAddLayer(held, 1, 0, InsertBelow);
    snapshots_t s;
    s.records.push_back({make(), checkpointName});
    s.records.push_back({d, QString()});
    ws.SetDocuments(s, "doc", true);
}

struct Case {
    const char* what;
    // What the widget shows, given the document's hostile name; `expected` is the shown text
    // with the name in it as written.
    std::function<std::vector<Shown>(const QString& name, QString& expected)> shown;
};

// The tool tip of one of the history panel's buttons after a group named `name` began.
std::function<std::vector<Shown>(const QString&, QString&)> historyTip(HistoryComponent::eUiButton button,
                                                                        const char* prefix)
{
    return [button, prefix](const QString& name, QString& expected) {
        WorkSpace ws;
        loadNamed(ws, QStringLiteral("G"), QStringLiteral("Checkpoint 1"));
        HistoryComponent panel;
        panel.show();
        panel.ConnectToWS(&ws);
        ws.CreateIsolationGroup(name, QString(), "test", UndoRedo::SyncKeepAll);
        QApplication::processEvents();
        expected = QLatin1String(prefix) + name;
        return std::vector<Shown>{shownText(panel.GetUiButton(button)->toolTip(), Qt::AutoText)};
    };
}

}  // namespace

TEST(PlainNames, NamesWrittenAsMarkupAreShownAsWritten)
{
    Fixture f;
    ASSERT_TRUE(QFile::exists(f.image));
    const std::vector<Case> cases = {
        {"history: the flip button's tool tip names the state", historyTip(HistoryComponent::FlipState, "Undo - ")},
        {"history: the end-group button's tool tip names the group", historyTip(HistoryComponent::EndGroup, "End ")},
        {"layers: deleting a group asks with the group's name",
         [](const QString& name, QString& expected) {
             WorkSpace ws;
             loadNamed(ws, name, QStringLiteral("Checkpoint 1"));
             expected = QStringLiteral(" Delete the group '%1' and its contents or delete only the group ?").arg(name);
             const DialogsAllowed allowed;
             ActiveLayers group;
             group.layers = {1};
             return labelsOfNextDialog(
                 [&] { UserCommands::Delete(&ws, group, false, UserCommands::DeleteLayers); });
         }},
        {"widget kit: a message dialog's text",
         [](const QString& name, QString& expected) {
             expected = QStringLiteral("Cannot open %1").arg(name);
             return labelsOfNextDialog([&] { WarningDlg::MsgBox(nullptr, expected, QStringLiteral("Title")); });
         }},
        {"widget kit: the apply-changes question names the document",
         [](const QString& name, QString& expected) {
             expected = QStringLiteral("Do you want to apply the changes to %1?").arg(name);
             return labelsOfNextDialog([&] { GUI::askSaveChanges(nullptr, name); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString expected;
        const std::vector<Shown> shown = c.shown(f.name, expected);
        bool found = false;
        for (const Shown& s : shown) {
            EXPECT_EQ(s.images, 0) << s.text.toStdString();
            if (s.text == expected) found = true;
        }
        EXPECT_TRUE(found) << "the name is not shown as written: wanted " << expected.toStdString();
        for (const Shown& s : shown) EXPECT_FALSE(s.text.contains(QStringLiteral("bold & big"))) << s.text.toStdString();
    }
}

}  // namespace PlainNamesTestLocal
