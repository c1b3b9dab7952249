// The text layer editor on a workspace shown in an (offscreen) image window: typing, keys, paste,
// undo inside the editor against the text document, OK as one history step, Cancel as none, the
// panel's controls driven as a user drives them, and the parameters' settings.
#include <QClipboard>
#include <QFontDatabase>

#include <utility>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QSignalSpy>
#include <QTranslator>
#include <QMenu>
#include <QToolButton>

#include "cmm/ColorExchangeIO.h"
#include "EditorFixture.h"
#include "document/layers/TextLayer.h"
#include "document/xform/TextLayerEditor.h"
#include "cmm/XFormTestSupport.h"
#include "document/colorpanels/ColorWidget2.h"
#include "gui/ColorDialog.h"
#include "gui/ColorWidget.h"
#include "gui/FontComboBox.h"
#include "support/FontFaces.h"

namespace XFormTest {
namespace {

using Nemro::Document::Filters::cTextControl;
using Nemro::Document::Filters::TextLayerEditor;

// The position of the last undo step in the history; -1 without one.
int undoPosition(const WorkSpace& ws)
{
    int group = 0, position = -1;
    if (!ws.History().GetUndoPosition(group, position)) return -1;
    return position;
}

QString testFamily()
{
    static const QString family = [] {
        const QString regular = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansFile);
        const QString bold = Nemro::TestSupport::ApplicationFontFamily(Nemro::TestSupport::DejaVuSansBoldFile);
        EXPECT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansFile, regular));
        EXPECT_TRUE(Nemro::TestSupport::HaveFontFile(Nemro::TestSupport::DejaVuSansBoldFile, bold));
        return regular;
    }();
    return family;
}

// A workspace on an RGBA document of 320 x 200 with one raster layer, shown in a 400 x 300 window,
// and the text editor opened as the main window opens it.
struct TextRig {
    EditorRig base{SizeT<int>(320, 200), DS::TypeUInt8, true, {{RectT<int>(0, 0, 320, 200), 1}}};
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store{new QSettings(dir.path() + QStringLiteral("/t.ini"), QSettings::IniFormat)};
    SmartPtr<WorkSpaceFilter> filter;
    TextLayerEditor* editor = nullptr;

    TextRig()
    {
        store->setValue(QStringLiteral("Filters/Parameters/TextLayerEditor/fontFamily"), testFamily());
        store->setValue(QStringLiteral("Filters/Parameters/TextLayerEditor/fontSize"), 20);
    }
    ~TextRig() { close(); }
    WorkSpace& ws() { return base.ws; }
    QString open(RectT<int> rect, unsigned id = 0)
    {
        SmartPtr<WorkSpaceFilter> f = Nemro::Document::Filters::MakeTextLayerEditor(rect, id);
        const QString why = f->IncompatibilityText(&base.ws);
        if (!why.isEmpty()) return why;
        Nemro::TSettings<QSettings> s(store.get());
        s.beginGroup(QStringLiteral("Filters/Parameters"));
        s.beginGroup(f->FilterName());
        f->RestoreParameters(s, false);
        s.endGroup();
        s.endGroup();
        filter = f;
        editor = static_cast<TextLayerEditor*>(f.get());
        base.ws.SetFilter(filter);
        editor->MakePropertyUI();
        viewport()->setFocus();
        QApplication::processEvents();
        return QString();
    }
    void close()
    {
        QApplication::processEvents();
        if (filter) {
            Nemro::TSettings<QSettings> s(store.get());
            s.beginGroup(QStringLiteral("Filters/Parameters"));
            s.beginGroup(filter->FilterName());
            filter->SaveParameters(s, false);
            s.endGroup();
            s.endGroup();
            base.ws.SetFilter(SmartPtr<WorkSpaceFilter>());
        }
        filter = SmartPtr<WorkSpaceFilter>();
        editor = nullptr;
        QApplication::processEvents();
    }
    GPU::FastViewport* viewport() const { return base.window.MasterViewport(); }
    cTextControl* control() const { return editor && editor->Transform() ? editor->Transform()->textControl : nullptr; }
    QTextDocument* doc() const { return editor ? editor->textDocument : nullptr; }
    void type(const QString& text) { QTest::keyClicks(viewport(), text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(viewport(), k, m); }
    // Places the control's cursor; `anchor` >= 0 selects from there.
    void cursorAt(int pos, int anchor = -1)
    {
        QTextCursor c(doc());
        c.setPosition(anchor >= 0 ? anchor : pos);
        if (anchor >= 0) c.setPosition(pos, QTextCursor::KeepAnchor);
        control()->setTextCursor(c);
        QApplication::processEvents();
    }
    QTextCharFormat formatAt(int pos) const
    {
        QTextCursor c(doc());
        c.setPosition(pos);
        return c.charFormat();
    }
};

// Closes the next modal message box and remembers its text.
struct MessageCatcher {
    QString text;
    QTimer timer;
    MessageCatcher()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
        timer.start();
    }
};

TEST(TextEditor, TypingMakesOneHistoryStepNamedByTheText)
{
    TextRig rig;
    const int stepsBefore = undoPosition(rig.ws());
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    ASSERT_NE(rig.control(), nullptr);
    EXPECT_FALSE(rig.editor->paragraphMode);
    EXPECT_FALSE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    EXPECT_FALSE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(9), nullptr));
    rig.type(QStringLiteral("Quorvane 123"));
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("Quorvane 123"));
    EXPECT_EQ(rig.formatAt(3).fontFamily(), testFamily());
    EXPECT_EQ(rig.formatAt(3).fontPointSize(), 20.0);
    rig.key(Qt::Key_Backspace);
    rig.key(Qt::Key_Home);
    rig.key(Qt::Key_Right, Qt::ShiftModifier);
    rig.key(Qt::Key_Right, Qt::ShiftModifier);
    rig.type(QStringLiteral("X"));
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("Xorvane 12"));
    // The layer renders while typing.
    const Layer* l = rig.ws().Document()->GetLayer(rig.ws().GetActiveLayers().layers.front()).get();
    ASSERT_EQ(l->Type(), LayerTypeText);
    EXPECT_GT(l->OpacityBounds().width(), 40);
    // Undo inside the editor goes back through the typing.
    ASSERT_TRUE(rig.editor->CanDoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr));
    rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(1), nullptr);
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("Quorvane 12"));
    rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(2), nullptr);
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("Xorvane 12"));
    rig.editor->OnOk();
    QApplication::processEvents();
    EXPECT_EQ(undoPosition(rig.ws()), stepsBefore + 1);
    const unsigned id = rig.ws().GetActiveLayers().layers.front();
    const Layer* done = rig.ws().Document()->GetLayer(id).get();
    EXPECT_EQ(done->Name(), QStringLiteral("Xorvane 12"));
    // The committed text still lays out on the layer's own device.
    const TextLayer::sDataHolder* h = static_cast<const TextLayer*>(done)->DataHolder().data();
    EXPECT_EQ(h->document->documentLayout()->paintDevice(), &h->paintDevice);
    EXPECT_EQ(done->Offset().x, 30);
    rig.close();
    rig.ws().Undo();
    EXPECT_EQ(rig.ws().Document().get(), rig.base.original.get());
}

// Escape during a drag of the text box ends the drag at once, before any preview ran: the mouse
// that goes on moving and is released moves nothing and records nothing; the next Escape undoes
// the typing as before.
TEST(TextEditor, EscapeEndsABoxDragBeforeAnyPreview)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("ab"));
    auto* t = rig.editor->Transform();
    ASSERT_NE(t, nullptr);
    const unsigned id = rig.ws().GetActiveLayers().layers.front();
    const PointT<int> offsetBefore = rig.ws().Document()->GetLayer(id)->Offset();
    const Nemro::Document::sDocXForm before = t->xform.Doc();
    const int stepsBefore = rig.doc()->availableUndoSteps();
    // Outside the free text's box: the frame's move.
    const PointT<double> c = t->xform.ContentsToScreen(PointT<double>(-15, -15));
    const QPoint at(int(std::lround(c.x)), int(std::lround(c.y)));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonPress, at);
    ASSERT_EQ(t->dragState, 1);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(25, 10));
    ASSERT_FALSE(t->xform.Doc() == before);
    rig.key(Qt::Key_Escape);
    EXPECT_EQ(t->dragState, 0);
    EXPECT_TRUE(t->xform.Doc() == before);
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseMove, at + QPoint(35, 15));
    Nemro::TestSupport::sendLeftMouse(rig.viewport(), QEvent::MouseButtonRelease, at + QPoint(35, 15));
    QApplication::processEvents();
    EXPECT_TRUE(t->xform.Doc() == before);
    EXPECT_EQ(rig.doc()->availableUndoSteps(), stepsBefore);
    EXPECT_EQ(rig.ws().Document()->GetLayer(id)->Offset(), offsetBefore);
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("ab"));
    rig.key(Qt::Key_Escape);
    EXPECT_TRUE(rig.doc()->toPlainText().isEmpty());
    rig.editor->OnCancel();
}

// An input method asks the view where the caret is: the answer is the caret's place in the view,
// and the view tells the input method when the caret moves or the text changes.
TEST(TextEditor, TheInputMethodFindsTheCaretInTheView)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("ab"));
    auto* t = rig.editor->Transform();
    ASSERT_NE(rig.control(), nullptr);
    const QRectF caret = rig.control()->caretRect();
    const PointT<double> top = t->xform.ContentsToScreen(PointT<double>(caret.left(), caret.top()));
    const PointT<double> bottom = t->xform.ContentsToScreen(PointT<double>(caret.left(), caret.bottom()));
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QApplication::sendEvent(rig.viewport(), &query);
    const QRect r = query.value(Qt::ImCursorRectangle).toRect();
    ASSERT_TRUE(r.isValid());
    // The view's answer is the caret rectangle taken through the frame's transform (the engine
    // rounds its own rectangle, hence a pixel of slack).
    EXPECT_NEAR(r.left(), top.x, 1.0);
    EXPECT_NEAR(r.top(), top.y, 1.0);
    EXPECT_NEAR(r.bottom() + 1, bottom.y, 1.0);
    // The caret moving and the text changing are reported to the input method.
    ASSERT_EQ(QGuiApplication::focusObject(), rig.viewport());
    QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    rig.type(QStringLiteral("c"));
    EXPECT_GE(moved.count(), 1);
    const int afterTyping = moved.count();
    rig.key(Qt::Key_Left);
    EXPECT_GT(moved.count(), afterTyping);
    rig.editor->OnCancel();
}

TEST(TextEditor, CancelAndEscapeLeaveTheDocumentAsItWas)
{
    TextRig rig;
    const int stepsBefore = undoPosition(rig.ws());
    ASSERT_TRUE(rig.open(RectT<int>(10, 10, 210, 60)).isEmpty());
    EXPECT_TRUE(rig.editor->paragraphMode);
    EXPECT_EQ(rig.doc()->pageSize().width(), 200.0);
    rig.type(QStringLiteral("ab"));
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("ab"));
    // Escape undoes the typing first, then cancels.
    rig.key(Qt::Key_Escape);
    EXPECT_TRUE(rig.doc()->toPlainText().isEmpty());
    EXPECT_NE(rig.editor->Transform(), nullptr);
    rig.key(Qt::Key_Escape);
    EXPECT_EQ(rig.editor->Transform(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(undoPosition(rig.ws()), stepsBefore);
    EXPECT_EQ(rig.ws().Document().get(), rig.base.original.get());
}

TEST(TextEditor, BlankTextOnOkKeepsTheEditorOpen)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("   "));
    {
        MessageCatcher catcher;
        rig.editor->OnOk();
        EXPECT_EQ(catcher.text, QStringLiteral("Text Layer is empty"));
    }
    EXPECT_TRUE(rig.ws().InTransaction());
    EXPECT_NE(rig.editor->Transform(), nullptr);
    rig.editor->OnCancel();
    QApplication::processEvents();
    EXPECT_EQ(rig.ws().Document().get(), rig.base.original.get());
}

// A catalogue that knows the texts of one context only and marks them.
class OneContextCatalogue : public QTranslator {
public:
    explicit OneContextCatalogue(const char* c) : context(c) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* c, const char* text, const char*, int) const override
    {
        return qstrcmp(c, context) == 0 ? QStringLiteral("T:") + QLatin1String(text) : QString();
    }
    const char* context;
};

// The empty-text message and the context menu's conversion entry come from the filters'
// catalogue.
TEST(TextEditor, MessageAndMenuTextsAreTranslatedAsFilterTexts)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 230, 90)).isEmpty());
    OneContextCatalogue catalogue("DocumentFilters");
    QCoreApplication::installTranslator(&catalogue);
    {
        MessageCatcher catcher;
        rig.editor->OnOk();
        EXPECT_EQ(catcher.text, QStringLiteral("T:Text Layer is empty"));
    }
    std::unique_ptr<QMenu> menu(rig.editor->createStandardContextMenu());
    QCoreApplication::removeTranslator(&catalogue);
    ASSERT_TRUE(menu);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("T:Convert to Free Text"));
    menu.reset();
    rig.editor->OnCancel();
}

TEST(TextEditor, LayerNameIsCutOnACharacterBoundary)
{
    using Nemro::Document::Filters::TextLayerName;
    EXPECT_EQ(TextLayerName(QStringLiteral("  two   words \n")), QStringLiteral("two words"));
    const QString eighty = QString(49, QLatin1Char('a')) + QStringLiteral(" ") + QString(30, QLatin1Char('b'));
    EXPECT_EQ(TextLayerName(eighty), QString(49, QLatin1Char('a')));
    // A character outside the basic plane straddling the cut is left out whole.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const QString s = QString(49, QLatin1Char('c')) + clef + QStringLiteral("dd");
    const QString name = TextLayerName(s);
    EXPECT_EQ(name, QString(49, QLatin1Char('c')));
    EXPECT_FALSE(name.back().isHighSurrogate());
}

TEST(TextEditor, PasteIsNormalised)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    struct Case {
        const char* html;
        double points;
        const char* family;
    };
    const Case cases[] = {
        {"<span style=\"font-size:16px\">pq</span>", 16.0 * 72 / dpi, nullptr},
        {"<span style=\"font-variant:small-caps; font-size:10pt\">pq</span>", 10.0, nullptr},
        {"<span style=\"font-family:'Arial, Helvetica'; font-size:9pt\">pq</span>", 9.0, "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        rig.doc()->clear();
        auto* mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(c.html));
        QApplication::clipboard()->setMimeData(mime);
        ASSERT_TRUE(rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(6), nullptr));
        EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("pq"));
        const QTextCharFormat f = rig.formatAt(1);
        EXPECT_NEAR(f.fontPointSize(), c.points, 1e-9);
        EXPECT_NE(f.fontCapitalization(), QFont::SmallCaps);
        EXPECT_EQ(f.intProperty(QTextFormat::FontStyleStrategy), int(QFont::PreferAntialias | QFont::PreferQuality));
        if (c.family) {
            QTextCharFormat v = f;
            rig.editor->ValidateFormat(v);
            EXPECT_EQ(v.fontFamily(), QString::fromLatin1(c.family));
        }
    }
    // An image alone is never inserted.
    rig.doc()->clear();
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(6), nullptr);
    EXPECT_TRUE(rig.doc()->toPlainText().isEmpty());
}

// Pasted markup is held to the bounds of a stored text before the toolkit builds it (tables
// nested past the bound hung the editor): past them the plain text is pasted, and a plain text
// past them nothing.
TEST(TextEditor, PastedHtmlPastTheBoundsIsPastedAsPlainText)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    struct Case {
        const char* name;
        QString html, text, pasted;
    };
    const std::vector<Case> cases = {
        {"tables nested past the bound", QStringLiteral("<table><tr><td>").repeated(12) + QStringLiteral("deep"),
         QStringLiteral("deep"), QStringLiteral("deep")},
        {"elements left open", QStringLiteral("<input>").repeated(1000) + QStringLiteral("open"), QStringLiteral("open"),
         QStringLiteral("open")},
        {"within", QStringLiteral("<table><tr><td>").repeated(3) + QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("t")},
        {"a plain text past the bounds", QStringLiteral("<table><tr><td>").repeated(12),
         QStringLiteral("a ").repeated(200000), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.doc()->clear();
        auto* mime = new QMimeData;
        mime->setHtml(c.html);
        mime->setText(c.text);
        QApplication::clipboard()->setMimeData(mime);
        rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(6), nullptr);
        EXPECT_EQ(rig.doc()->toPlainText().trimmed(), c.pasted);
        const bool within = QString::fromLatin1(c.name) == QLatin1String("within");
        EXPECT_EQ(!rig.doc()->rootFrame()->childFrames().isEmpty(), within);
    }
}

TEST(TextEditor, PastedHtmlReadsNoLocalFile)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    QTemporaryDir dir;
    const QString png = dir.path() + QStringLiteral("/secret.png");
    QImage(8, 8, QImage::Format_RGB32).save(png);
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("a<img src=\"%1\">b").arg(QUrl::fromLocalFile(png).toString()));
    QApplication::clipboard()->setMimeData(mime);
    rig.editor->DoHostMenuAction(WorkSpaceFilter::eActionType(6), nullptr);
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("ab"));
    for (QTextBlock b = rig.doc()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
}

TEST(TextEditor, NormalisingGivesPixelSizesAndSizelessRunsPoints)
{
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    struct Case {
        int pixels;  // -1: no pixel size
        double points;
    };
    for (const Case c : {Case{16, 16.0 * 72 / dpi}, Case{0, 12.0}}) {
        QTextDocument d;
        QTextCursor cur(&d);
        QTextCharFormat f;
        f.setProperty(QTextFormat::FontPixelSize, c.pixels);
        f.setFontCapitalization(QFont::SmallCaps);
        cur.insertText(QStringLiteral("xy"), f);
        QTextCharFormat current;
        current.setFontFamily(testFamily());
        current.setFontPointSize(20);
        Nemro::Document::Filters::NormalizePastedDocument(d, current, false);
        QTextCursor at(&d);
        at.setPosition(1);
        EXPECT_NEAR(at.charFormat().fontPointSize(), c.points, 1e-9) << c.pixels;
        EXPECT_FALSE(at.charFormat().hasProperty(QTextFormat::FontPixelSize));
        EXPECT_EQ(at.charFormat().fontCapitalization(), QFont::MixedCase);
        EXPECT_EQ(at.charFormat().intProperty(QTextFormat::FontStyleStrategy), int(QFont::PreferDefault | QFont::PreferQuality));
        EXPECT_EQ(d.defaultFont().family(), testFamily());
    }
}

TEST(TextEditor, SizeBoxOnAWordBetweenWordsAndOnAnEmptyLine)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("one two "));
    rig.key(Qt::Key_Return);
    QSpinBox* size = rig.editor->Ui().eFontSize;
    // Inside "two": the word changes and so does the typing format.
    rig.cursorAt(5);
    size->setValue(36);
    EXPECT_EQ(rig.formatAt(6).fontPointSize(), 36.0);
    EXPECT_EQ(rig.formatAt(2).fontPointSize(), 20.0);
    EXPECT_EQ(rig.control()->currentCharFormat().fontPointSize(), 36.0);
    // After the trailing space: only the typing format.
    rig.cursorAt(8);
    size->setValue(30);
    EXPECT_EQ(rig.formatAt(2).fontPointSize(), 20.0);
    EXPECT_EQ(rig.formatAt(6).fontPointSize(), 36.0);
    EXPECT_EQ(rig.control()->currentCharFormat().fontPointSize(), 30.0);
    // On the empty last line: the line's own format grows.
    rig.cursorAt(9);
    size->setValue(48);
    EXPECT_EQ(rig.doc()->lastBlock().charFormat().fontPointSize(), 48.0);
    EXPECT_GT(rig.doc()->documentLayout()->blockBoundingRect(rig.doc()->lastBlock()).height(), 48.0);
}

TEST(TextEditor, AlignmentWithoutSelectionAppliesToEveryParagraph)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(10, 10, 210, 90)).isEmpty());
    rig.type(QStringLiteral("a"));
    rig.key(Qt::Key_Return);
    rig.type(QStringLiteral("b"));
    QTest::mouseClick(rig.editor->Ui().bnAlignHCenter, Qt::LeftButton);
    for (QTextBlock b = rig.doc()->begin(); b.isValid(); b = b.next()) EXPECT_EQ(int(b.blockFormat().alignment()), 4);
    // With a selection in the second paragraph only that one.
    rig.cursorAt(3, 2);
    QTest::mouseClick(rig.editor->Ui().bnAlignRight, Qt::LeftButton);
    EXPECT_EQ(int(rig.doc()->firstBlock().blockFormat().alignment()), 4);
    EXPECT_EQ(int(rig.doc()->lastBlock().blockFormat().alignment()), 2);
    // A margin out of range is pulled to 99 and applies to all paragraphs.
    rig.cursorAt(0);
    rig.editor->Ui().sbMarginLeft->setValue(120);
    QTest::keyClicks(rig.editor->Ui().sbMarginLeft, QStringLiteral(""));
    for (QTextBlock b = rig.doc()->begin(); b.isValid(); b = b.next()) EXPECT_EQ(b.blockFormat().leftMargin(), 99.0);
}

TEST(TextEditor, FreeTextTurnsIntoParagraphTextWhenAligned)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("free"));
    ASSERT_FALSE(rig.editor->paragraphMode);
    QTest::mouseClick(rig.editor->Ui().bnAlignHCenter, Qt::LeftButton);
    EXPECT_TRUE(rig.editor->paragraphMode);
    const TextLayer::sDataHolder* h = rig.editor->Transform()->dataHolder;
    EXPECT_GT(h->boxSize.width, 0);
    EXPECT_GT(h->boxSize.height, 0);
}

TEST(TextEditor, BoldToggles)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("word"));
    rig.cursorAt(2);
    auto weight = [&] { return rig.editor->fontWeight(); };
    EXPECT_EQ(weight(), 50);
    rig.key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(weight(), 75);
    EXPECT_EQ(rig.formatAt(1).fontWeight(), 75);
    rig.key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(weight(), 50);
    // A DemiBold run toggles to Normal and back to DemiBold.
    rig.editor->boldMemory = -1;
    QTextCharFormat demi;
    demi.setFontWeight(63);
    rig.cursorAt(4, 0);
    rig.editor->setCurrentCharFormat(demi);
    rig.cursorAt(2);
    EXPECT_EQ(weight(), 63);
    rig.editor->ToggleBold();
    EXPECT_EQ(weight(), 50);
    rig.editor->ToggleBold();
    EXPECT_EQ(weight(), 63);
    // Italic and underline through their keys.
    rig.key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(rig.editor->fontItalic());
    rig.key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(rig.editor->fontUnderline());
    EXPECT_TRUE(rig.editor->Ui().bnUnderline->isChecked());
}

// Each face of a family is listed once under its own style name, and choosing it from the list
// (keys on the list, as a user goes through it) sets that very face on the selected text.
TEST(TextEditor, EveryFaceIsListedByItsStyleAndChosenAsItself)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("word"));
    rig.cursorAt(4, 0);
    QComboBox* list = rig.editor->Ui().cbStyle;
    ASSERT_TRUE(list);
    const QStringList faces = QFontDatabase().styles(testFamily());
    ASSERT_TRUE(faces.contains(QStringLiteral("Book")) && faces.contains(QStringLiteral("Bold")))
        << faces.join(',').toStdString();
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown.push_back(list->itemText(i));
    EXPECT_EQ(shown.size(), shown.toSet().size()) << "no two entries alike: " << shown.join(',').toStdString();
    EXPECT_EQ(shown.toSet(), faces.toSet()) << shown.join(',').toStdString();
    // The plain face is shown for fresh text.
    EXPECT_EQ(list->currentText(), QFontInfo(rig.formatAt(2).font()).styleName());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < list->count(); ++i) {
        if (i > 0) QTest::keyClick(list, Qt::Key_Down);
        const QString face = list->itemText(i);
        ASSERT_EQ(list->currentIndex(), i);
        for (int pos : {1, 4})
            EXPECT_EQ(QFontInfo(rig.formatAt(pos).font()).styleName(), face) << "at " << pos;
        // The control reads the face back from the text.
        rig.cursorAt(2);
        EXPECT_EQ(list->currentText(), face);
        rig.cursorAt(4, 0);
    }
    // Back to the plain face: it renders as the plain face, not the lightest one.
    const int book = list->findText(QStringLiteral("Book"));
    ASSERT_GE(book, 0);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < book; ++i) QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(QFontInfo(rig.formatAt(2).font()).styleName(), QStringLiteral("Book"));
    EXPECT_EQ(QFontInfo(rig.formatAt(2).font()).weight(), 50);
    // Bold toggled on and off again leaves the plain weight, not the lightest face.
    rig.cursorAt(2);
    rig.viewport()->setFocus();
    rig.key(Qt::Key_B, Qt::ControlModifier);
    rig.key(Qt::Key_B, Qt::ControlModifier);
    rig.type(QStringLiteral("x"));
    EXPECT_EQ(QFontInfo(rig.formatAt(3).font()).styleName(), QStringLiteral("Book"));
    rig.editor->OnCancel();
}

// The style list, gone through with the keys as a user reads it, runs from the lightest face to
// the heaviest, each upright face before the slanted ones of its weight, and the plain face of a
// weight and slant before its width variants.
TEST(TextEditor, TheStyleListRunsFromLightToHeavyUprightFirst)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("word"));
    QComboBox* list = rig.editor->Ui().cbStyle;
    ASSERT_TRUE(list);
    const QStringList faces = QFontDatabase().styles(testFamily());
    ASSERT_GE(faces.size(), 4) << faces.join(',').toStdString();
    // What the face of each entry is, by the font database: weight, then slant.
    auto order = [](const QString& style) {
        const QFont f = QFontDatabase().font(testFamily(), style, 12);
        return std::make_pair(f.weight(), f.style() != QFont::StyleNormal);
    };
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QStringList shown{list->currentText()};
    for (int i = 1; i < list->count(); ++i) {
        QTest::keyClick(list, Qt::Key_Down);
        shown.push_back(list->currentText());
    }
    ASSERT_EQ(shown.size(), faces.size());
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_LE(order(shown[i - 1]), order(shown[i])) << shown.join(", ").toStdString();
    if (faces.contains(QStringLiteral("Condensed")))
        EXPECT_LT(shown.indexOf(QStringLiteral("Book")), shown.indexOf(QStringLiteral("Condensed")))
            << shown.join(", ").toStdString();
    rig.editor->OnCancel();
}

TEST(TextEditor, CapitalizationButtonsLeaveAtMostOneOn)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("word"));
    rig.cursorAt(2);
    const auto& ui = rig.editor->Ui();
    QTest::mouseClick(ui.bnUpperCaps, Qt::LeftButton);
    EXPECT_EQ(rig.formatAt(2).fontCapitalization(), QFont::AllUppercase);
    QTest::mouseClick(ui.bnLowerCaps, Qt::LeftButton);
    EXPECT_FALSE(ui.bnUpperCaps->isChecked());
    EXPECT_EQ(rig.formatAt(2).fontCapitalization(), QFont::AllLowercase);
    QTest::mouseClick(ui.bnLowerCaps, Qt::LeftButton);
    EXPECT_EQ(rig.formatAt(2).fontCapitalization(), QFont::MixedCase);
}

TEST(TextEditor, RecentFontsEvictTheOldestIntoTheSortedPart)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("w"));
    QComboBox* c = rig.editor->Ui().cbFontDB;
    const int families = c->count();
    ASSERT_GE(families, 1);
    // Choosing the family at index 0 does not reorder the list.
    rig.editor->popupClosed = true;
    rig.editor->on_cbFontDB_activated(0);
    QApplication::processEvents();
    EXPECT_TRUE(rig.editor->recentFonts.empty());
    // A chosen family from the open list moves to the top above a separator.
    const int pick = families - 1;
    const QString name = c->itemText(pick);
    rig.editor->popupClosed = true;
    rig.editor->on_cbFontDB_activated(pick);
    QApplication::processEvents();
    ASSERT_EQ(rig.editor->recentFonts.size(), 1u);
    EXPECT_EQ(c->itemText(0), name);
    EXPECT_TRUE(c->itemText(1).isEmpty());
    EXPECT_EQ(rig.editor->fontFamily(), name);
    // Eleven names: the oldest goes back after the separator in sorted place.
    rig.editor->recentFonts.clear();
    c->clear();
    QStringList names;
    for (int i = 0; i < 12; ++i) names << QStringLiteral("F%1").arg(QChar('a' + i));
    for (const QString& n : names) c->addItem(n);
    for (int i = 0; i < 11; ++i) {
        const int at = c->findText(names[i]);
        rig.editor->resortIndex = at;
        rig.editor->OnResortForRecent();
    }
    ASSERT_EQ(rig.editor->recentFonts.size(), 10u);
    EXPECT_EQ(rig.editor->recentFonts.front(), names[10]);
    EXPECT_EQ(rig.editor->recentFonts.back(), names[1]);
    EXPECT_TRUE(c->itemText(10).isEmpty());
    EXPECT_EQ(c->itemText(11), names[0]);
    EXPECT_EQ(c->itemText(12), names[11]);
}

TEST(TextEditor, FamilyPreviewReturnsWhenThePopupCloses)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("word"));
    rig.cursorAt(2);
    QComboBox* c = rig.editor->Ui().cbFontDB;
    const int own = c->findText(testFamily());
    ASSERT_GE(own, 0);
    int other = own == 0 ? 1 : 0;
    ASSERT_LT(other, c->count());
    emit c->highlighted(own);
    emit c->highlighted(other);
    QTest::qWait(450);
    EXPECT_EQ(rig.editor->fontFamily(), c->itemText(other));
    rig.editor->OnFontDB_HidePopup();
    QTest::qWait(450);
    EXPECT_EQ(rig.editor->fontFamily(), testFamily());
}

TEST(TextEditor, ParametersRoundTripWithTheirKeys)
{
    TextRig rig;
    rig.store->setValue(QStringLiteral("Filters/Parameters/TextLayerEditor/ResentFonts/fonts"), 3);
    rig.store->setValue(QStringLiteral("Filters/Parameters/TextLayerEditor/ResentFonts/family0"), testFamily());
    rig.store->setValue(QStringLiteral("Filters/Parameters/TextLayerEditor/ResentFonts/family1"),
                        QStringLiteral("No Such Family Here"));
    rig.store->setValue(QStringLiteral("Filters/Parameters/TextLayerEditor/ResentFonts/family2"), testFamily());
    ASSERT_TRUE(rig.open(RectT<int>(10, 10, 210, 90)).isEmpty());
    EXPECT_EQ(rig.editor->recentFonts.size(), 2u);
    rig.type(QStringLiteral("abc"));
    rig.editor->Ui().sbIntendFirstLine->setValue(7);
    rig.editor->Ui().eFontSize->setValue(31);
    QTest::mouseClick(rig.editor->Ui().bnSmallCaps, Qt::LeftButton);
    rig.editor->OnOk();
    rig.close();
    QSettings& s = *rig.store;
    s.beginGroup(QStringLiteral("Filters/Parameters/TextLayerEditor"));
    EXPECT_EQ(s.value(QStringLiteral("intendFirstLine")).toInt(), 7);
    EXPECT_EQ(s.value(QStringLiteral("fontSize")).toInt(), 31);
    EXPECT_EQ(s.value(QStringLiteral("fontCapitalization")).toInt(), 4);
    EXPECT_EQ(s.value(QStringLiteral("fontFamily")).toString(), testFamily());
    EXPECT_EQ(s.value(QStringLiteral("ResentFonts/fonts")).toInt(), 2);
    EXPECT_EQ(s.value(QStringLiteral("ResentFonts/family1")).toString(), testFamily());
    s.endGroup();
    // The next editor starts from them.
    ASSERT_TRUE(rig.open(RectT<int>(10, 10, 210, 90)).isEmpty());
    EXPECT_EQ(rig.editor->textParams.fontSize, 31);
    EXPECT_EQ(rig.editor->textParams.intendFirstLine, 7);
    EXPECT_EQ(rig.doc()->firstBlock().blockFormat().textIndent(), 7.0);
    rig.editor->OnCancel();
}

// A click of the eye dropper picks a colour: the window gets its tool back, the dropper button goes
// off and the selected text takes the picked colour.
TEST(TextEditor, EyeDropperClickPicksAndEnds)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 230, 90)).isEmpty());
    rig.type(QStringLiteral("HHH"));
    rig.cursorAt(3, 0);
    const DataView::AbstractTool* before = rig.base.window.Tool();
    QTest::mouseClick(rig.editor->Ui().bnEyeDropper, Qt::LeftButton);
    ASSERT_EQ(rig.base.window.Tool(), &rig.editor->eyeDropper);
    // An opaque pixel of the text.
    const Layer* text = rig.base.layer(rig.ws().GetActiveLayers().layers.front());
    ASSERT_NE(text, nullptr);
    const auto alpha = Nemro::TestSupport::DenseChannel::fromChannel(*text->RasterPlane().channelReadOnly(DS::Alpha));
    PointT<int> at(-1, -1);
    for (int y = 0; y < alpha.height() && at.x < 0; ++y)
        for (int x = 0; x < alpha.width() && at.x < 0; ++x)
            if (*alpha.at(x, y) == 255) at = PointT<int>(x + text->Offset().x, y + text->Offset().y);
    ASSERT_GE(at.x, 0);
    int picks = 0;
    QColor picked;
    QObject::connect(&rig.editor->eyeDropper, &Nemro::DataView::EyeDropperTool::mousePress,
                     [&](Nemro::DataStorage::ColorExchange c, Nemro::IPoint) { ++picks; picked = c.GetQColor(); });
    const PointT<int> p = rig.viewport()->Image2Viewport(at);
    QTest::mouseClick(rig.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    QApplication::processEvents();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(rig.base.window.Tool(), before);
    EXPECT_FALSE(rig.editor->Ui().bnEyeDropper->isChecked());
    EXPECT_EQ(rig.formatAt(1).foreground().color().rgb(), picked.rgb());
    rig.editor->OnCancel();
}

TEST(TextEditor, FreshSettingsGiveTheApplicationFont)
{
    TextLayerEditor e(RectT<int>(0, 0, 0, 0), 0);
    QTemporaryDir dir;
    QSettings store(dir.path() + QStringLiteral("/e.ini"), QSettings::IniFormat);
    Nemro::TSettings<QSettings> s(&store);
    e.RestoreParameters(s, false);
    EXPECT_EQ(e.textParams.fontFamily, QFontInfo(QApplication::font()).family());
    EXPECT_EQ(e.textParams.fontSize, QFontInfo(QApplication::font()).pointSize());
    EXPECT_EQ(e.textParams.fontWeight, 50);
    EXPECT_TRUE(e.textParams.fontAntialias);
    EXPECT_EQ(e.textParams.horzAlign, 1);
    EXPECT_EQ(e.textParams.fontColor.GetQColor(), QColor(0, 0, 0));
}

// The text colour is kept as a colour value of the settings' colour store, and the next editor
// starts from it.
TEST(TextEditor, TextColourIsAStoredColourValue)
{
    QTemporaryDir dir;
    QSettings store(dir.path() + QStringLiteral("/c.ini"), QSettings::IniFormat);
    Nemro::TSettings<QSettings> s(&store);
    {
        TextLayerEditor e(RectT<int>(0, 0, 0, 0), 0);
        e.RestoreParameters(s, false);
        e.paramsStale = false;
        e.textParams.fontColor = Nemro::DataStorage::ColorExchange(QColor(10, 200, 30, 128));
        e.SaveParameters(s, false);
    }
    const Nemro::DataStorage::ColorExchange none(QColor(1, 2, 3));
    EXPECT_EQ(Nemro::CMM::LoadColorExchange(s, "fontColor", none).GetQColor(), QColor(10, 200, 30, 128));
    TextLayerEditor next(RectT<int>(0, 0, 0, 0), 0);
    next.RestoreParameters(s, false);
    EXPECT_EQ(next.textParams.fontColor.GetQColor(), QColor(10, 200, 30, 128));
}

TEST(TextEditor, NewLayerInsertionPlace)
{
    TextRig rig;
    // With no active layer the new layer goes to the front of the root.
    rig.ws().SetActiveLayers(ActiveLayers());
    ASSERT_TRUE(rig.open(RectT<int>(5, 5, 5, 5)).isEmpty());
    const unsigned id = rig.ws().GetActiveLayers().layers.front();
    const shared_ptr<DocumentData>& d = rig.ws().Document();
    LayerLocks inh, own;
    const LayerGroup* parent = d->DetailLayerLocks(id, inh, own);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Id(), d->Root()->Id());
    rig.editor->OnCancel();
}

TEST(TextEditor, LockedOrHiddenLayersAreRefused)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("t"));
    rig.editor->OnOk();
    rig.close();
    const unsigned id = rig.ws().GetActiveLayers().layers.front();
    EXPECT_EQ(rig.open(RectT<int>(0, 0, 0, 0), 999999),
              QStringLiteral("The layer (or the group) is invisible! To edit this layer please make it visible."));
    // Editing again opens the text with the caret at its start, and Cancel restores it.
    ASSERT_TRUE(rig.open(RectT<int>(0, 0, 0, 0), id).isEmpty());
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("t"));
    rig.type(QStringLiteral("x"));
    EXPECT_EQ(rig.doc()->toPlainText(), QStringLiteral("xt"));
    const shared_ptr<DocumentData> before = rig.base.original;
    rig.editor->OnCancel();
    QApplication::processEvents();
    const auto* t = static_cast<const TextLayer*>(rig.ws().Document()->GetLayer(id).get());
    EXPECT_EQ(t->DataHolder()->document->toPlainText(), QStringLiteral("t"));
}

// A selection shows over the view only: the text layer's pixels (what the composite, the
// navigator and Apply take) stay those of the text without a selection, while the view's
// highlight overlay covers the selected run and goes with the selection.
TEST(TextEditor, TheSelectionHighlightIsDrawnOverTheViewNotIntoTheLayer)
{
    TextRig rig;
    ASSERT_TRUE(rig.open(RectT<int>(30, 40, 30, 40)).isEmpty());
    rig.type(QStringLiteral("Quorvane 123"));
    auto* t = rig.editor->Transform();
    ASSERT_NE(t, nullptr);
    auto pixels = [&] {
        const DS::PixelPlane& plane = static_cast<const TextLayer*>(t->textLayer)->RasterPlane();
        const int w = plane.size().width, h = plane.size().height;
        std::vector<uint8_t> all;
        for (DS::Channel id : {DS::Red, DS::Green, DS::Blue, DS::Alpha}) {
            std::vector<uint8_t> c(static_cast<std::size_t>(w * h));
            DS::getData(*plane.channelReadOnly(id), RectT<int>(0, 0, w, h), c.data(), unsigned(w));
            all.insert(all.end(), c.begin(), c.end());
        }
        return std::make_pair(plane.size(), all);
    };
    const auto unselected = pixels();
    ASSERT_GT(unselected.first.width, 40);
    EXPECT_FALSE(t->selectionDeco.IsVisibleFlag());
    // The last three characters, with Shift and the arrow keys.
    for (int i = 0; i < 3; ++i) rig.key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_TRUE(rig.control()->textCursor().hasSelection());
    EXPECT_TRUE(pixels() == unselected) << "the highlight reached the layer's pixels";
    EXPECT_TRUE(t->selectionDeco.IsVisibleFlag());
    const RectT<double> over = t->selectionDeco.LocalBounds();
    const QRectF caret = rig.control()->caretRect();
    EXPECT_LE(over.left, caret.left() + 1);
    EXPECT_GT(over.width(), 10.0);
    EXPECT_LT(over.width(), unselected.first.width);
    EXPECT_GE(over.height(), caret.height() - 1);
    // Select all, then a plain arrow key: the overlay goes, the layer stays as it was.
    rig.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(pixels() == unselected);
    EXPECT_GT(t->selectionDeco.LocalBounds().width(), over.width());
    rig.key(Qt::Key_Right);
    EXPECT_FALSE(rig.control()->textCursor().hasSelection());
    EXPECT_FALSE(t->selectionDeco.IsVisibleFlag());
    EXPECT_TRUE(pixels() == unselected);
    rig.editor->OnCancel();
}

TEST(TextEditor, TypingPastTheRightEdgeBringsTheCaretIn)
{
    TextRig rig;
    rig.base.window.SetImagePivotZoom(Nemro::DPoint(60, 100), 4.0);
    QApplication::processEvents();
    ASSERT_TRUE(rig.base.window.VirtImageLargerViewport());
    ASSERT_TRUE(rig.open(RectT<int>(20, 90, 20, 90)).isEmpty());
    const Nemro::DPoint before = rig.base.window.ImagePivot();
    rig.type(QStringLiteral("WWWWWWWWWWWW"));
    const Nemro::DPoint after = rig.base.window.ImagePivot();
    EXPECT_GT(after.x, before.x);
    const QRectF caret = rig.control()->caretRect();
    const RectT<double> v = rig.base.window.ImageViewRect(true);
    const double x = 20 + caret.left();
    EXPECT_GE(x, v.left);
    EXPECT_LE(x, v.right);
    rig.editor->OnCancel();
}

}  // namespace
}  // namespace XFormTest

namespace XFormTest {

namespace {
int colourDialogsAsked = 0;
void countColourDialog(const Nemro::DataStorage::ColorExchange&, QWidget*, const QString&) { ++colourDialogsAsked; }
} // namespace

// The font colour is a picking well bound to the editor's workspace: a click arms it (no colour
// dialog), and the next left click takes the colour of another colour well, which the text takes;
// a double click opens the colour dialog. (Picking from the image needs the GPU viewport: the
// well's own tests under Xvfb.)
TEST(TextEditor, TheFontColourWellPicksAndADoubleClickOpensTheColourDialog)
{
    using Nemro::GUI::ColorWidget2;
    TextRig rig;
    ASSERT_EQ(rig.open(RectT<int>(30, 40, 230, 90)), QString());
    rig.type(QStringLiteral("HHH"));
    rig.cursorAt(3, 0);
    auto* well = rig.editor->MakePropertyUI()->findChild<ColorWidget2*>(QStringLiteral("bnFontColor"));
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->workSpace(), &rig.ws()) << "the well picks from the editor's workspace";

    // Another colour well, in a window of its own away from the image window.
    QWidget outside;
    auto* other = new Nemro::GUI::ColorWidget(&outside);
    other->setGeometry(0, 0, 40, 30);
    other->setColor(Nemro::DataStorage::ColorExchange(QColor(10, 200, 30)));
    outside.resize(60, 50);
    outside.move(1500, 1200);
    outside.show();
    QApplication::processEvents();

    const auto previous = Nemro::GUI::ColorWidget::myColorDialogFunc;
    Nemro::GUI::ColorWidget::myColorDialogFunc = countColourDialog;
    colourDialogsAsked = 0;
    QTest::mouseClick(well, Qt::LeftButton, Qt::NoModifier, well->rect().center());
    EXPECT_EQ(ColorWidget2::selectedColorWidget, well);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QApplication::processEvents();
    Nemro::GUI::ColorWidget::myColorDialogFunc = previous;
    EXPECT_EQ(colourDialogsAsked, 0);
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr) << "a pick disarms the well";
    EXPECT_EQ(well->color().GetQColor().rgb(), QColor(10, 200, 30).rgb());
    EXPECT_EQ(rig.formatAt(1).foreground().color().rgb(), QColor(10, 200, 30).rgb());

    // A double click opens the colour dialog instead, with the well's colour.
    QTest::mouseDClick(well, Qt::LeftButton, Qt::NoModifier, well->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    QPointer<Nemro::GUI::ColorDialog> dialog;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<Nemro::GUI::ColorDialog*>(w); d && d->isVisible()) dialog = d;
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Color"));
    EXPECT_EQ(dialog->currentColor().GetQColor().rgb(), QColor(10, 200, 30).rgb());
    dialog->reject();
    // The closed dialog goes as the event loop would delete it (it filters the application's
    // events while it exists).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    QApplication::processEvents();
    EXPECT_EQ(rig.formatAt(1).foreground().color().rgb(), QColor(10, 200, 30).rgb()) << "cancelled: nothing changes";
    rig.editor->OnCancel();
}

}  // namespace XFormTest

namespace XFormTest {

// In an Adobe RGB document, a colour of the document's (20, 200, 40) picked by the font colour
// well (here from another well holding that document colour) reaches the text as (20, 200, 40),
// the document's values; it was turned into sRGB and back and stored as (113, 200, 47). The well
// and the eyedropper give the same text colour.
TEST(TextEditor, TheFontColourWellKeepsTheDocumentsValuesInAnAdobeRgbDocument)
{
    using Nemro::GUI::ColorWidget2;
    const QByteArray adobeBytes = CMM::Test::LcmsAdobeBytes();
    CMM::cProfile::ptr_t adobe = CMM::Test::LoadOurs(adobeBytes);
    ASSERT_TRUE(adobe);
    TextRig rig;
    std::vector<unsigned> ids;
    snapshots_t s = buildDocument(SizeT<int>(320, 200), DS::TypeUInt8, true, {{RectT<int>(0, 0, 320, 200), 1}}, ids);
    s.records[0].document->SetProfile(adobe);
    rig.ws().SetDocuments(s, QStringLiteral("adobe"), true);
    rig.ws().SetSingleActiveLayer(ids.back());
    QApplication::processEvents();
    ASSERT_EQ(rig.open(RectT<int>(30, 40, 230, 90)), QString());
    rig.type(QStringLiteral("HHH"));
    rig.cursorAt(3, 0);
    auto* well = rig.editor->MakePropertyUI()->findChild<ColorWidget2*>(QStringLiteral("bnFontColor"));
    ASSERT_NE(well, nullptr);

    const float rgba[4] = {20 / 255.0f, 200 / 255.0f, 40 / 255.0f, 1.0f};
    const DS::ColorExchange picked(DS::PixelFormat({DS::Red, DS::Green, DS::Blue, DS::Alpha}, DS::TypeFloat), adobe,
                                   rgba);
    QWidget outside;
    auto* other = new Nemro::GUI::ColorWidget(&outside);
    other->setGeometry(0, 0, 40, 30);
    other->setColor(picked);
    outside.resize(60, 50);
    outside.move(1500, 1200);
    outside.show();
    QApplication::processEvents();
    QTest::mouseClick(well, Qt::LeftButton, Qt::NoModifier, well->rect().center());
    ASSERT_EQ(ColorWidget2::selectedColorWidget, well);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    QApplication::processEvents();
    EXPECT_EQ(ColorWidget2::selectedColorWidget, nullptr);
    EXPECT_EQ(rig.formatAt(1).foreground().color().rgb(), QColor(20, 200, 40).rgb());
    rig.editor->OnCancel();
}

}  // namespace XFormTest
