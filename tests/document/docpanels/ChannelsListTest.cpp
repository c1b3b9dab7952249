// The channels list and its row delegate driven as a user would: an editor opened on a row covers
// the row's name and reports the end of the editing with the row; a name is measured at the
// row's width when the list wraps its text; rows paint unclipped when the delegate's clipping is
// off; a drag picture hangs from the pointer where the press was; a row is as high as its tallest
// part.
#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include "DocPanelsSupport.h"
#include "document/panels/ChannelsComponent.h"

namespace ChannelsListTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using Nemro::GUI::ChannelsComponent;
using Nemro::GUI::ChannelsList;
using Nemro::PanelsTest::loadFiveLayers;
namespace DS = Nemro::DataStorage;

namespace {

struct Panel {
    WorkSpace ws{std::make_unique<PanelsTest::ChannelsGraph>()};
    ChannelsComponent panel;
    Panel()
    {
        loadFiveLayers(ws);
        ActiveLayers a;
        a.layers = {1};
        ws.SetActiveLayers(a);
        panel.resize(300, 400);
        panel.show();
        panel.ConnectToWS(&ws);
    }
    ChannelsList* list() const { return panel.List(); }
    QListWidgetItem* row(int id) const { return panel.FindRow(id); }
    QRect rowRect(int id) const { return list()->visualItemRect(row(id)); }
};

// Whether some pixel of `image` inside `area` differs from `background`.
bool anyPixelDiffers(const QImage& image, const QRect& area, QRgb background)
{
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != background) return true;
    return false;
}

}  // namespace

TEST(ChannelsList, AnEditorCoversTheNameAndEndsWithTheRowsItem)
{
    Panel p;
    ChannelsList* list = p.list();
    QListWidgetItem* red = p.row(DS::Red);
    ASSERT_TRUE(red);
    red->setFlags(red->flags() | Qt::ItemIsEditable);
    std::vector<QListWidgetItem*> ended;
    QObject::connect(list, &ChannelsList::EndEditor, [&](QListWidgetItem* item) { ended.push_back(item); });

    struct Case {
        Qt::Key key;
        int endings;  // Return commits; Escape reverts
    } cases[] = {{Qt::Key_Escape, 0}, {Qt::Key_Return, 1}};
    for (const Case& c : cases) {
        ended.clear();
        list->editItem(red);
        auto* editor = list->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        list->grab();
        EXPECT_EQ(editor->geometry(), p.panel.Layout(DS::Red).rects[3]) << "the editor covers the name";
        EXPECT_NE(editor->geometry(), p.rowRect(DS::Red));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Ink"));
        QTest::keyClick(editor, c.key);
        QCoreApplication::processEvents();
        ASSERT_EQ(int(ended.size()), c.endings) << "key " << c.key;
        if (c.endings) EXPECT_EQ(ended.front(), red);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(ChannelsList, ANameIsMeasuredAtTheRowsWidthWhenTheListWrapsItsText)
{
    Panel p;
    ChannelsList* list = p.list();
    QListWidgetItem* red = p.row(DS::Red);
    ASSERT_TRUE(red);
    const int oneLine = p.rowRect(DS::Red).height();
    const QString name = QStringLiteral("A channel with a name of many words that cannot fit on one line of the list");
    for (const bool wrap : {false, true}) {
        list->setWordWrap(wrap);
        red->setText(name);
        red->setData(Qt::SizeHintRole, QVariant());
        list->doItemsLayout();
        const QRect r = p.rowRect(DS::Red);
        if (wrap) {
            EXPECT_GT(r.height(), oneLine) << "the name takes lines of the row's width";
            EXPECT_LE(red->data(Qt::SizeHintRole).toSize().width(), list->width() + 60);
        } else {
            EXPECT_GT(red->data(Qt::SizeHintRole).toSize().width(), list->width()) << "one line, as wide as it is";
        }
    }
}

// A row's height is the tallest of its parts: the name, the eye, the thumbnail with 4 pixels
// and the mode icon with 4 pixels. Each row kind is measured without a thumbnail and with one,
// and with no name (so the icons decide the height) and with its own name.
TEST(ChannelsList, ARowIsAsHighAsItsTallestPart)
{
    Panel p;
    ChannelsList* list = p.list();
    const QSize deco = list->iconSize();
    const QSize eye = p.panel.EyeIcon().actualSize(deco);
    const QSize mode = p.panel.ModeIcon(1).actualSize(deco);
    int rowsWithMode = 0;
    for (int r = 0; r < list->count(); ++r) {
        QListWidgetItem* row = list->item(r);
        const int id = row->data(Qt::UserRole).toInt();
        if (id == 0) continue;
        const bool hasMode = id >= DS::Alpha && id <= DS::Extra;
        rowsWithMode += hasMode;
        const QString name = row->text();
        const QVariant thumbnail = row->data(Qt::DecorationRole);
        for (const bool withThumbnail : {false, true}) {
            for (const bool withName : {false, true}) {
                SCOPED_TRACE(testing::Message() << "row " << id << " thumbnail " << withThumbnail << " name " << withName);
                row->setData(Qt::DecorationRole, withThumbnail ? QVariant(QIcon(QPixmap(12, 10))) : QVariant());
                row->setText(withName ? name : QString());
                row->setData(Qt::SizeHintRole, QVariant());
                // A one-line name is one line of the row's font high.
                const int lineHeight = QFontMetrics(row->font().resolve(list->font())).height();
                int nameHeight = withName ? lineHeight : 0;
                if (!withName && !withThumbnail && !hasMode) nameHeight = lineHeight;
                int thumbHeight = 0;
                if (withThumbnail) {
                    thumbHeight = QIcon(QPixmap(12, 10)).actualSize(deco).height();
                    if (thumbHeight < 32) thumbHeight += 2;
                }
                const int expected = std::max({nameHeight, eye.height(), withThumbnail ? thumbHeight + 4 : 0,
                                               hasMode ? mode.height() + 4 : 0});
                const QSize hint = list->sizeHintForIndex(list->model()->index(r, 0));
                EXPECT_EQ(hint.height(), expected);
                if (!withName) {
                    // The parts side by side: eye, thumbnail, the name's margins, mode icon.
                    const int m = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list);
                    const int thumbWidth = withThumbnail ? std::max(12, deco.width()) + 4 : 0;
                    EXPECT_EQ(hint.width(), eye.width() + 4 + thumbWidth + 2 + 2 * m + 4 + (hasMode ? mode.width() + 8 : 0));
                }
                EXPECT_EQ(row->data(Qt::SizeHintRole).toSize(), hint) << "kept on the row";
            }
        }
        row->setText(name);
        row->setData(Qt::DecorationRole, thumbnail);
        row->setData(Qt::SizeHintRole, QVariant());
    }
    EXPECT_GT(rowsWithMode, 0) << "the document shows an alpha, mask or selection row";
}

TEST(ChannelsList, RowsPaintUnclippedWhenTheDelegatesClippingIsOff)
{
    Panel p;
    ChannelsList* list = p.list();
    // The last row made lower than its icons: painted unclipped, they reach into the empty
    // viewport below it.
    QListWidgetItem* last = list->item(list->count() - 1);
    const int id = last->data(Qt::UserRole).toInt();
    last->setData(Qt::SizeHintRole, QSize(list->viewport()->width(), 6));
    list->doItemsLayout();
    const QRect rowRect = list->visualItemRect(last);
    const QRect below(0, rowRect.bottom() + 1, list->viewport()->width(), 12);
    for (const bool clip : {true, false}) {
        list->Delegate()->setClipping(clip);
        const QImage image = list->viewport()->grab().toImage();
        const QRgb background = image.pixel(image.width() / 2, image.height() - 2);
        ASSERT_FALSE(p.panel.Layout(id).rects[1].isEmpty() && p.panel.Layout(id).rects[2].isEmpty());
        EXPECT_EQ(anyPixelDiffers(image, below, background), !clip) << "clipping " << clip;
    }
}

TEST(ChannelsList, TheDragPictureHangsFromThePointerWhereThePressWas)
{
    Panel p;
    ChannelsList* list = p.list();
    QWidget* vp = list->viewport();
    list->grab();
    const QRect red = p.rowRect(DS::Red);
    const QRect name = p.panel.Layout(DS::Red).rects[3];
    ASSERT_FALSE(name.isEmpty());
    const QPoint press = name.center();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_EQ(p.ws.WorkingChannels(), (DS::ChannelSet{DS::Red}));

    QDrag* drag = Nemro::PanelsTest::dragFrom(list, press);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->hotSpot(), press - red.topLeft());
    EXPECT_FALSE(drag->pixmap().isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace ChannelsListTestLocal
