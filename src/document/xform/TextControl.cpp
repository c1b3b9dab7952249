// The text control (a hidden rich-text edit on the layer's document) and the editing surface
// that forwards the canvas' events to it.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "datastorage/qtbridge/QImageBridge.h"
#include "dataview/ImageWindow.h"
#include "document/layers/TextLayer.h"
#include "document/workspace/WorkSpace.h"
#include "document/xform/TextLayerEditor.h"
#include "gpu/FastViewport.h"

namespace Nemro::Document::Filters {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using namespace XFormUtils;

namespace {

// How deeply view events are being forwarded into a text control.
int forwardDepth = 0;

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. The caret outline and the menu
// position both round through here and so agree on the same pixel.
int rha(double v) { return int(std::lround(v)); }

// Used to turn pixel sizes into points as px * 72 / dpi. With no screen the result is 96, at which
// 16 px becomes 12 pt.
int defaultDpiY()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) return qRound(s->logicalDotsPerInchY());
    return 96;
}

}  // namespace

// ---- the text control ---------------------------------------------------------------------

cTextControl::cTextControl(QTextDocument* document, QObject* owner) : QTextEdit(nullptr)
{
    // The widget is never shown and never takes focus by itself: the view keeps the keyboard focus
    // and passes its state on through setFocusState().
    setAttribute(Qt::WA_DontShowOnScreen);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Hiding the bars does not stop the widget from scrolling. Their values can still move, which
    // is why positions are corrected by scrollOffset().
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WordWrap);
    setAcceptRichText(true);
    if (document) {
        // Installing the document lays it out at this widget's width: the layer's own page
        // size and text option come back afterwards.
        const QSizeF page = document->pageSize();
        // The option, like the page size and the undo flag, is read before setDocument();
        // afterwards the layer's own values could no longer be told from those the widget put in.
        const QTextOption option = document->defaultTextOption();
        const bool undo = document->isUndoRedoEnabled();
        setDocument(document);
        if (document->pageSize() != page) document->setPageSize(page);
        if (document->defaultTextOption().wrapMode() != option.wrapMode() ||
            document->defaultTextOption().alignment() != option.alignment())
            document->setDefaultTextOption(option);
        // Each setting is written back only when it differs, which spares the document a needless
        // relayout or a reset of its undo stack.
        if (document->isUndoRedoEnabled() != undo) document->setUndoRedoEnabled(undo);
    }
    // The control has no parent widget, so nothing would delete it with its owner; the signal ties
    // the two lifetimes together. Without an owner the creator must delete it.
    if (owner) connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
}

cTextControl::~cTextControl() = default;

// Called by the text engine when the document refers to something outside its own text. An invalid
// QVariant means there is no such resource, and the text is laid out without it.
QVariant cTextControl::loadResource(int type, const QUrl& name)
{
    // Pasted HTML may name local files or remote addresses; only inline data is read, images
    // only within their bounds, style sheets not at all.
    if (!cTextLayerDocument::IsInlineResource(name) || type == QTextDocument::StyleSheetResource) return QVariant();
    if (type == QTextDocument::ImageResource) return cTextLayerDocument::InlineImage(name, imageAreaLeft);
    return QTextEdit::loadResource(type, name);
}

// Swallows the font change alone; other changes still reach the base class.
void cTextControl::changeEvent(QEvent* e)
{
    // The layer's document keeps its own default font whatever font this widget gets.
    if (e->type() == QEvent::FontChange) return;
    QTextEdit::changeEvent(e);
}

// Starts or stops the caret's blinking. It is called from the focus handlers and also directly by
// the surface's eventFilter(), because this widget does not receive the view's focus events
// itself. The signal goes out even if the phase is the same as before, so a listener can redraw on
// every focus change.
void cTextControl::setFocusState(bool on)
{
    focused = on;
    if (on) {
        // The flash time covers a full on and off cycle, so the timer runs at half of it: 1000 ms
        // toggles the caret every 500 ms. Below 2 the half would be 0 and the timer would fire
        // without pause, so the caret stays on instead.
        const int flash = QApplication::cursorFlashTime();
        if (flash >= 2) blinkTimer.start(flash / 2, this);
        else blinkTimer.stop();
        phase = true;
    } else {
        blinkTimer.stop();
        phase = false;
    }
    emit blinkCaret(phase);
}

void cTextControl::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    setFocusState(true);
}

void cTextControl::focusOutEvent(QFocusEvent* e)
{
    QTextEdit::focusOutEvent(e);
    setFocusState(false);
}

// Handles the caret's own timer and leaves all others to the base class, which runs timers of its
// own.
void cTextControl::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == blinkTimer.timerId()) {
        phase = !phase;
        // Where the style does not blink the caret over selected text, the phase is forced off
        // after each toggle, so the caret stays hidden as long as the selection lasts.
        if (textCursor().hasSelection() && style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, nullptr, this) == 0)
            phase = false;
        emit blinkCaret(phase);
        return;
    }
    QTextEdit::timerEvent(e);
}

// The distance between the widget's viewport coordinates and the document's. Add it to go from
// viewport to document, subtract it for the way back, as the surface does with mouse and drop
// positions.
QPoint cTextControl::scrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// cursorRect() is relative to the scrolled viewport; the result is in document coordinates. A
// caret at y 10 in a control scrolled down by 40 lies at y 50 in the text.
QRectF cTextControl::caretRect() const
{
    return QRectF(cursorRect().translated(scrollOffset()));
}

// textCursor() hands out a copy, so the changed cursor must be set again to take effect. The caret
// keeps its position, and without a selection nothing is set and no signal is raised.
void cTextControl::clearSelection()
{
    QTextCursor c = textCursor();
    if (!c.hasSelection()) return;
    c.clearSelection();
    setTextCursor(c);
}

// Delivers an event by a direct call instead of through the application's event dispatch. Mouse
// and drag events belong to a scroll area's viewport and so go to viewportEvent(); the rest, such
// as keys and input method events, go to event(). The result is the event's accepted flag, not the
// handler's return value, so callers should set that flag beforehand.
bool cTextControl::forward(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::DragMove:
    case QEvent::DragEnter:
    case QEvent::DragLeave:
    case QEvent::Drop: viewportEvent(e); return e->isAccepted();
    default: event(e); return e->isAccepted();
    }
}

// Prepares a scratch document for insertion at the caret, whose format is passed as current.
// Images that are not inline are removed, the caret's font becomes the default font, and text runs
// get explicit point sizes, so that they do not depend on the defaults of the document they end up
// in.
void NormalizePastedDocument(QTextDocument& doc, const QTextCharFormat& current, bool antialiased)
{
    const int strategy = antialiased ? int(QFont::PreferAntialias | QFont::PreferQuality)
                                     : int(QFont::PreferDefault | QFont::PreferQuality);
    QTextCursor edit(&doc);
    // One edit block around everything holds back the layout's updates until all changes are made.
    edit.beginEditBlock();
    // Images that name anything but inline data would be read from disk or the network when
    // the layer renders: they are dropped from the fragment.
    std::vector<std::pair<int, int>> foreign;
    // Positions are collected first and removed in a second pass, since removing text while
    // walking the fragments would invalidate the iterator.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
            const QUrl url(frag.charFormat().toImageFormat().name());
            // The scheme is compared without regard to case, so "DATA:" counts as inline. A plain
            // file name has an empty scheme and is dropped.
            if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
                foreign.emplace_back(frag.position(), frag.length());
        }
    // Going backwards keeps the remaining positions valid. With images at 3 and 10, removing 10
    // first leaves 3 where it was; removing 3 first would shift the other to 9.
    for (auto it = foreign.rbegin(); it != foreign.rend(); ++it) {
        QTextCursor c(&doc);
        c.setPosition(it->first);
        c.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    QFont font(current.fontFamily());
    // The cast drops fractions, so 10.5 pt becomes a default of 10. Without a positive size the
    // font keeps its own default size.
    if (current.hasProperty(QTextFormat::FontPointSize) && current.fontPointSize() > 0)
        font.setPointSize(int(current.fontPointSize()));
    const int w = current.fontWeight();
    // A weight of 0 is taken as unset and replaced by 50, the normal weight on the 0 to 99 scale.
    font.setWeight(w == 0 ? 50 : w);
    font.setItalic(current.fontItalic());
    if (!current.fontStyleName().toString().isEmpty()) font.setStyleName(current.fontStyleName().toString());
    if (QFontInfo(font).family().isEmpty()) font = QApplication::font();
    // Set after the fallback above, which replaces the whole font and would lose the strategy.
    font.setStyleStrategy(QFont::StyleStrategy(strategy));
    doc.setDefaultFont(font);
    bool firstDone = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            QTextCharFormat f = frag.charFormat();
            if (!f.isCharFormat()) continue;
            // Collects whether the run needs rewriting at all; f is a copy, and changes to it are
            // lost unless it is written back below.
            bool write = false;
            if (f.fontCapitalization() == QFont::SmallCaps) {
                f.setFontCapitalization(QFont::MixedCase);
                write = true;
            }
            // Changing the strategy does not by itself cause a write. A run that already has a
            // point size is rewritten only if it had small caps or the text is antialiased;
            // otherwise it takes its strategy from the default font.
            f.setProperty(QTextFormat::FontStyleStrategy, strategy);
            if (f.hasProperty(QTextFormat::FontPointSize)) {
                write = write || antialiased;
            } else {
                // A relative size adjustment makes no sense beside the explicit point size that is
                // set below, so it goes first.
                f.clearProperty(QTextFormat::FontSizeAdjustment);
                double pt = 12;
                if (f.hasProperty(QTextFormat::FontPixelSize)) {
                    const int px = f.intProperty(QTextFormat::FontPixelSize);
                    f.clearProperty(QTextFormat::FontPixelSize);
                    // At 96 dpi a run of 20 px becomes 15 pt. A size of zero or less falls back to
                    // 12.
                    pt = px > 0 ? px * 72.0 / defaultDpiY() : 12.0;
                } else {
                    // The run names no size, so it comes from its font resolved against the
                    // application's: the point size if there is one, else the pixel size
                    // converted, else the 12 set above.
                    const QFont runFont = f.font().resolve(QApplication::font());
                    if (runFont.pointSizeF() > 0) pt = runFont.pointSizeF();
                    else if (runFont.pixelSize() > 0) pt = runFont.pixelSize() * 72.0 / defaultDpiY();
                }
                f.setFontPointSize(pt);
                write = true;
            }
            if (write) {
                QTextCursor c(&doc);
                c.setPosition(frag.position());
                c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
                // Replaces the run's whole format, which loses nothing because f started as a copy
                // of it.
                c.setCharFormat(f);
            }
            // The first run of the first block also lends its format to that block if the block
            // has no point size of its own. If the document starts with an empty paragraph, no run
            // qualifies and the block stays as it is.
            if (!firstDone && b.position() == 0) {
                firstDone = true;
                if (!b.charFormat().hasProperty(QTextFormat::FontPointSize)) {
                    QTextCursor c(b);
                    c.setBlockCharFormat(f);
                }
            }
        }
    }
    edit.endEditBlock();
}

// The path taken by paste and by drop. The data is loaded into a scratch document, normalized
// there and then inserted as a fragment, so the layer's document is untouched until the content
// has passed its checks. A read-only control ignores the data.
void cTextControl::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly()) return;
    QTextDocumentFragment fragment;
    bool have = false;
    // The fragment's resources resolve against a scratch document that, like the layer's own,
    // loads only inline data.
    cTextLayerDocument scratch;
    // Pasted and dropped markup is outside data: the toolkit builds and lays out only what keeps
    // the bounds of a stored text; markup past them is pasted as its plain text, and a plain text
    // past them not at all.
    const QFont current = textCursor().charFormat().font();
    // The size at which the bounds check measures the text. A font set in points is converted at
    // 96 dpi, so 12 pt counts as 16 px; sizes below 1 pt count as 1.
    const double pixels = current.pixelSize() > 0 ? current.pixelSize() : std::max(1.0, current.pointSizeF()) * 96 / 72;
    QString html;
    // The toolkit's own rich text is preferred to plain HTML. The meta tag in front tells its HTML
    // parser that the markup came from a rich text document.
    if (source->hasFormat(QStringLiteral("application/x-qrichtext")) && acceptRichText())
        html = QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") +
               QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext")));
    else if (source->hasHtml() && acceptRichText())
        html = source->html();
    // The null test separates "no markup offered" from markup that is empty. Both missing and
    // oversized markup go on to the plain text branch.
    if (!html.isNull() && TextMarkupWithinBounds(html, pixels)) {
        scratch.setHtml(html);
        have = true;
    } else {
        const QString text = source->text();
        // The check takes markup, so the text is escaped for measuring: a "<" is then a character
        // and cannot start a tag. The scratch document receives the unescaped text.
        if (!text.isNull() && TextMarkupWithinBounds(text.toHtmlEscaped(), pixels)) {
            scratch.setPlainText(text);
            have = true;
        }
    }
    if (!have) {
        ensureCursorVisible();
        return;
    }
    // This must come before the fragment is taken, because the fragment is a copy and would not
    // see later changes to the scratch document.
    NormalizePastedDocument(scratch, textCursor().charFormat(), antialiased);
    fragment = QTextDocumentFragment(&scratch);
    QTextCursor c = textCursor();
    // The edit block makes the whole paste a single undo step, including the removal of a
    // selection it replaces.
    c.beginEditBlock();
    c.insertFragment(fragment);
    c.endEditBlock();
    // The insertion moved the copy c; setting it puts the control's caret behind the new text.
    setTextCursor(c);
    ensureCursorVisible();
}

// ---- the editing surface ------------------------------------------------------------------

namespace {
// The base class wants a request even though no transform has been asked for: this one carries no
// mode, no drag and no shapes.
sXFromLParam surfaceRequest()
{
    sXFromLParam p;
    p.mode = XF_None;
    p.value = PointT<double>(0, 0);
    p.silent = false;
    p.target = 2;
    p.startDrag = false;
    p.shapes = nullptr;
    return p;
}
}  // namespace

// Starts in text editing, with the I-beam as the idle cursor. The control does not exist yet: it
// is made by InitContentViewport() once there is a window, so the other methods have to test
// textControl.
TextTransformTLE::TextTransformTLE(WorkSpace* ws, shared_ptr<DocumentData>& doc, Layer* layer, TextLayerEditor* editor)
    : TextTransform(ws, doc, nullptr, layer, surfaceRequest()), textEditor(editor)
{
    fullTransform = false;
    ibeam = DataStorage::LoadResourceCursor("ibeam_cursor.png", 8, 17);
    // A cursor that failed to load comes back as the plain arrow without a pixmap; the system's
    // I-beam then takes its place.
    if (ibeam.shape() == Qt::ArrowCursor && ibeam.pixmap().isNull()) ibeam = QCursor(Qt::IBeamCursor);
    cursorNone = ibeam;
    // Both decorations are built once with empty content. RepaintCaret() and RepaintSelection()
    // later only replace that content, addressing it by the number given last in the draw call, -1
    // for the polyline and 1 for the image.
    caretDeco.BeginConstruct(DataView::DrawEffect(9), 1.0f, false, GPU::Decoration::ePriority(4));
    caretDeco.DrawPolyline(nullptr, 0, true, -1);
    caretDeco.EndConstruct();
    selectionDeco.BeginConstruct(DataView::DrawEffect(2), 1.0f, false, GPU::Decoration::ePriority(4));
    selectionDeco.DrawImage(DataStorage::PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, 1);
    selectionDeco.EndConstruct();
}

// Covers the case where the surface goes away while still attached. The control gets an empty
// document of its own, so that its delayed deletion does not touch the layer's.
TextTransformTLE::~TextTransformTLE()
{
    if (textControl) {
        textControl->setDocument(new QTextDocument(textControl));
        textControl->deleteLater();
        textControl = nullptr;
    }
}

// A window attaches the surface, null detaches it. On attaching, the base class runs first because
// the viewport is tested and used right after it; on detaching it runs last, while the decorations
// still need the viewport to be disconnected. Detaching when no window is attached does nothing.
bool TextTransformTLE::InitContentViewport(DataView::ImageWindow* w)
{
    if (w) {
        TextTransform::InitContentViewport(w);
        if (viewport) {
            viewport->Connect(&selectionDeco, GPU::eInsertMode(1), nullptr);
            viewport->Connect(&caretDeco, GPU::eInsertMode(1), nullptr);
        }
        // The viewport is passed as the owner, so the control goes with it if the viewport is
        // destroyed first.
        textControl = new cTextControl(dataHolder ? dataHolder->document : nullptr, viewport);
        textControl->antialiased = dataHolder ? dataHolder->antialias : true;
        if (viewport) textControl->setPalette(viewport->palette());
        restorePageSize();
        return true;
    }
    if (!imageWindow) return true;
    if (viewport) {
        viewport->Disconnect(&caretDeco);
        viewport->Disconnect(&selectionDeco);
    }
    if (textControl) {
        // A fresh document stands in so the control lets go of the layer's document.
        textControl->setDocument(new QTextDocument(textControl));
        textControl->deleteLater();
        textControl = nullptr;
        // Called once more after the control has let go, because letting go clears the paint
        // device of the layer's layout.
        restorePageSize();
    }
    TextTransform::InitContentViewport(nullptr);
    return true;
}

// Puts the document's paint device and page size back to what the layer needs, after anything that
// let the edit widget lay it out. It writes only what differs, so calling it often is cheap and
// sets off no relayout.
void TextTransformTLE::restorePageSize()
{
    if (!dataHolder || !dataHolder->document) return;
    // The edit widget lets go of a document by clearing its layout's paint device: the layer
    // lays its text out on its own device at its own resolution.
    if (QAbstractTextDocumentLayout* layout = dataHolder->document->documentLayout())
        if (layout->paintDevice() != &dataHolder->paintDevice) layout->setPaintDevice(&dataHolder->paintDevice);
    // Both sides must be positive for a fixed box. Negative sides are the remembered size of a box
    // that is switched off, see toggleFixedBounds().
    const bool fixed = dataHolder->boxSize.width > 0 && dataHolder->boxSize.height > 0;
    // A box of 300 by 120 gives a page of 300 by -1: lines wrap at 300 and the height stays open.
    // Without a box both are -1 and lines break only where the text says so.
    const QSizeF want = fixed ? QSizeF(dataHolder->boxSize.width, -1) : QSizeF(-1, -1);
    if (dataHolder->document->pageSize() != want) {
        // The former value is put back instead of false, so a caller that had already raised the
        // flag keeps it raised.
        const bool was = internalUpdate;
        internalUpdate = true;
        dataHolder->document->setPageSize(want);
        internalUpdate = was;
    }
}

// Any mode other than 0 makes the surface a pure transform tool with the move cursor; 0 returns it
// to text editing with the I-beam. Decorations and mouse mode are refreshed only while a window is
// attached.
void TextTransformTLE::ChangeRestrictMode(eXFormMode m)
{
    if (m == params.mode) return;
    params.mode = m;
    if (m != 0) {
        cursorNone = cursorMove;
        fullTransform = true;
    } else {
        cursorNone = ibeam;
        fullTransform = false;
    }
    if (imageWindow) {
        UpdateDecorations();
        UpdateTransformModeByMouse();
    }
}

// With no handles shown and no transform requested, the frame only separates two zones: inside it
// the mouse edits text, outside it moves the layer. In all other states the base class decides.
void TextTransformTLE::UpdateTransformModeByMouse(const PointT<int>& p)
{
    if (!showHandles && !fullTransform && params.mode == 0) {
        // The even handle points serve as corners: P0 to P2 is one side, P2 to P4 the next, and
        // the middle of P0 and P4 is the centre.
        const tAffineTransform<double>& M = frameDeco.Transform();
        const PointT<double> P0 = M.map(handlePoints[0]), P2 = M.map(handlePoints[2]), P4 = M.map(handlePoints[4]);
        auto unit = [](PointT<double> a, PointT<double> b) {
            const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
            // A side of length zero yields a zero vector instead of a division by zero.
            return l > 0 ? PointT<double>(dx / l, dy / l) : PointT<double>(0, 0);
        };
        const PointT<double> u = unit(P0, P2), v = unit(P2, P4);
        const PointT<double> C((P0.x + P4.x) / 2, (P0.y + P4.y) / 2);
        const double dx = p.x - C.x, dy = p.y - C.y;
        // The pointer's offset from the centre is projected on the two side directions, so the
        // test also holds for a rotated frame. For a 200 by 100 frame, an offset of 90 along the
        // first side and 60 along the second is outside, since 60 exceeds 50.
        const bool inside = std::fabs(dx * u.x + dy * u.y) <= std::hypot(P2.x - P0.x, P2.y - P0.y) / 2 &&
                            std::fabs(dx * v.x + dy * v.y) <= std::hypot(P4.x - P2.x, P4.y - P2.y) / 2;
        mode = inside ? XF_None : XF_Move;
        TransformModeCursor(p);
        return;
    }
    TextTransform::UpdateTransformModeByMouse(p);
}

void TextTransformTLE::ApplyHistory(XFormUndoItem& item, int direction)
{
    TextTransform::ApplyHistory(item, direction);
    // Bit 0x8 is the one setAntialias() records. The control keeps its own copy of the flag for
    // pasting, which has to follow the layer's.
    if ((item.changes & 0x8) && textControl && dataHolder) textControl->antialiased = dataHolder->antialias;
    // Bit 0x4 marks a change of the pivot, see the Escape key in keyPress(); that moves no text,
    // so the caret can stay.
    if (!(item.changes & 0x4)) RepaintCaret();
}

// Steps back in the document's own text history, which is separate from the transform items
// handled by ApplyHistory(). The layer is rendered again before the caret and the selection are
// placed over it.
void TextTransformTLE::undo()
{
    if (!textControl) return;
    textControl->undo();
    rasterUpdatePending = true;
    UpdateRasterPlane();
    RepaintCaret();
}

void TextTransformTLE::redo()
{
    if (!textControl) return;
    textControl->redo();
    rasterUpdatePending = true;
    UpdateRasterPlane();
    RepaintCaret();
}

void TextTransformTLE::SetFixedSize(const SizeT<int>& s)
{
    internalUpdate = true;
    TextTransform::SetFixedSize(s);
    // The base call may have changed showHandles, so the editor's paragraph mode is brought in
    // line. The flag around both keeps the change marked as the surface's own.
    if (textEditor && textEditor->paragraphMode != showHandles) textEditor->paragraphMode = showHandles;
    internalUpdate = false;
}

// Renders the layer's text and reports in changed what was touched. A cursor position of -1 keeps
// the caret out of the pixels; it is a decoration over the view.
void TextTransformTLE::updateRasterPlane(const Detail::tRegion<int>& request, Detail::tRegion<int>& changed)
{
    if (!dataHolder || !document) return;
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    // The layer holds the text only: the selection's highlight is drawn over the view
    // (RepaintSelection), so the composite, the navigator and Apply never show it.
    if (textControl) context.palette = textControl->palette();
    // The text is about to change its pixels, so the layer's stored opacity bounds no longer hold.
    textLayer->SetDirtyOpacityBounds();
    dataHolder->UpdateRasterPlane(request, document->Size(), context, &changed);
}

// Redraws the caret from the control's current position and then the selection, so one call after
// a text change refreshes both. The corners are mapped to the screen one by one, which lets the
// caret turn and slant with the layer.
void TextTransformTLE::RepaintCaret()
{
    if (!textControl || !viewport) return;
    const QRectF r = textControl->caretRect();
    const int x = rha(r.x()), y = rha(r.y()), w = rha(r.width()), h = rha(r.height());
    std::vector<PointT<double>> pts;
    // A caret up to one unit wide is drawn as a single line. A wider one becomes an outline, with
    // the first point repeated at the end to close it.
    if (w <= 1) {
        pts = {PointT<double>(x, y), PointT<double>(x, y + h)};
    } else {
        pts = {PointT<double>(x, y), PointT<double>(x + w, y), PointT<double>(x + w, y + h), PointT<double>(x, y + h),
               PointT<double>(x, y)};
    }
    for (auto& p : pts) p = xform.ContentsToScreen(p);
    caretDeco.BeginUpdate();
    caretDeco.UpdatePolyline(-1, pts.data(), pts.size());
    caretDeco.EndUpdate();
    // During a drag the caret stays hidden whatever its blink phase.
    caretDeco.SetVisible(textControl->caretPhase() && dragState == 0);
    RepaintSelection();
}

// After a zoom, scroll or transform the selection's picture is still good and only has to be
// placed anew, without rendering it again.
void TextTransformTLE::UpdateDecorations()
{
    TextTransform::UpdateDecorations();
    placeSelection();
}

// Chains the layer's transform with the view's, from contents to image to viewport. A hidden
// selection is skipped, so it must be made visible before this call.
void TextTransformTLE::placeSelection()
{
    if (!viewport || !selectionDeco.IsVisibleFlag()) return;
    selectionDeco.SetTransform(xform.forward * viewport->Image2Viewport(nullptr));
}

// Rebuilds the highlight as an image in contents coordinates, by rendering the selected blocks
// twice and keeping the pixels that differ. With no selection, or none inside the text's bounds,
// the overlay is hidden.
void TextTransformTLE::RepaintSelection()
{
    if (!viewport) return;
    QTextDocument* doc = dataHolder ? dataHolder->document : nullptr;
    const QTextCursor c = textControl ? textControl->textCursor() : QTextCursor();
    QRect area;
    if (doc && c.hasSelection() && doc->documentLayout()) {
        // The selected blocks' boxes, within the text's bounds.
        QAbstractTextDocumentLayout* layout = doc->documentLayout();
        QRectF blocks;
        // Takes whole blocks from the one where the selection starts to the one where it ends,
        // even if just a word in them is selected; the comparison below narrows it down.
        for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid() && b.position() <= c.selectionEnd();
             b = b.next())
            blocks |= layout->blockBoundingRect(b);
        const SizeT<int> bounds = dataHolder->BoundsSize();
        area = blocks.toAlignedRect() & QRect(0, 0, bounds.width, bounds.height);
    }
    if (area.isEmpty()) {
        if (selectionDeco.IsVisibleFlag()) selectionDeco.SetVisible(false);
        return;
    }
    // The text as the layer renders it, once with the selection as the control shows it and once
    // without; the highlight is what differs (its background and the selected runs' text).
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    context.palette = textControl->palette();
    // Runs without a colour of their own use the palette's text colour. Fixing it to black keeps
    // the view's theme out of the comparison.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        context.palette.setBrush(QPalette::ColorGroup(g), QPalette::Text, QBrush(Qt::black));
    context.clip = QRectF(area);
    auto render = [&](QImage& image) {
        image.fill(0);
        // The resolution must be that of the layer's paint device, or point sizes would come out
        // at other pixel sizes and the highlight would not fit the text.
        image.setDotsPerMeterX(dataHolder->paintDevice.dotsPerMeterX());
        image.setDotsPerMeterY(dataHolder->paintDevice.dotsPerMeterY());
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setRenderHint(QPainter::TextAntialiasing, dataHolder->antialias);
        // Moves the area's top left corner to the image's origin, as the image is no larger than
        // the area.
        painter.translate(-area.left(), -area.top());
        doc->documentLayout()->draw(&painter, context);
    };
    QImage plain(area.size(), QImage::Format_ARGB32);
    // The plain image has to be rendered first: render() reads the context by reference, and the
    // selection appended below would otherwise show in both.
    render(plain);
    QAbstractTextDocumentLayout::Selection s;
    s.cursor = c;
    // The active colours are used whether or not the view has the focus.
    s.format.setBackground(context.palette.brush(QPalette::Active, QPalette::Highlight));
    s.format.setForeground(context.palette.brush(QPalette::Active, QPalette::HighlightedText));
    context.selections.append(s);
    QImage highlighted(area.size(), QImage::Format_ARGB32);
    render(highlighted);
    // The overlay keeps the box of what differs.
    QRect kept;
    for (int y = 0; y < area.height(); ++y) {
        auto* h = reinterpret_cast<QRgb*>(highlighted.scanLine(y));
        const auto* p = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < area.width(); ++x) {
            // Equal pixels become transparent, so the overlay leaves the layer's own text visible
            // there.
            if (h[x] == p[x]) {
                h[x] = 0;
            } else {
                if (first < 0) first = x;
                last = x;
            }
        }
        // Joins the row's changed span to the box: first 4 and last 9 give a width of 6. Rows
        // without a difference add nothing.
        if (first >= 0) kept |= QRect(first, y, last - first + 1, 1);
    }
    if (kept.isEmpty()) {
        if (selectionDeco.IsVisibleFlag()) selectionDeco.SetVisible(false);
        return;
    }
    DataStorage::PixelPlane plane(DataStorage::PixelFormat::qrgbaFormat(), SizeT<int>(kept.width(), kept.height()));
    // Copies only the kept box out of the larger image. The start is its top row plus 4 bytes per
    // skipped pixel, so a left edge of 10 skips 40 bytes, while the stride remains that of the
    // full image.
    DataStorage::setData(plane, RectT<int>(0, 0, kept.width(), kept.height()),
                         highlighted.constScanLine(kept.top()) + std::size_t(kept.left()) * 4,
                         unsigned(highlighted.bytesPerLine()), DataStorage::PixelFormat::qrgbaFormat());
    selectionDeco.BeginUpdate();
    // The position is passed negated: an area starting at x 20 with a kept box at 10 gives -30.
    selectionDeco.UpdateImage(1, plane, RectT<int>(0, 0, kept.width(), kept.height()),
                              PointT<double>(-(area.left() + kept.left()), -(area.top() + kept.top())));
    // Must come before placeSelection(), which does nothing for a hidden decoration.
    selectionDeco.SetVisible(true);
    placeSelection();
    selectionDeco.EndUpdate();
}

// Switches between a fixed text box and free text. The sign of the box size holds the state: 300
// by 120 becomes -300 by -120 when switched off, and negating it again restores the same box.
void TextTransformTLE::toggleFixedBounds()
{
    if (!dataHolder) return;
    const SizeT<int> old = dataHolder->boxSize;
    const bool fixed = old.width > 0 && old.height > 0;
    SizeT<int> n(-old.width, -old.height);
    if (!fixed && !(n.width > 0 && n.height > 0)) {
        // There is no remembered box to return to, so the text's present bounds become the box. An
        // empty text has no bounds and nothing is changed.
        n = dataHolder->BoundsSize();
        if (!(n.width > 0 && n.height > 0)) return;
    }
    // The old size, sign included, is stored for undo before SetFixedSize() replaces it.
    pending.changes = 0x10;
    pending.fixedSize = old;
    SetFixedSize(n);
    LocalCommit();
    Detail::tRegion<int> area;
    // The old opacity bounds are taken before the text is rendered again. Together with the
    // changed rectangles they cover both the pixels that vanish and those that appear; the layer's
    // offset brings them into document coordinates.
    area.Include(textLayer->OpacityBounds().translated(textLayer->Offset()));
    Detail::tRegion<int> changed;
    updateRasterPlane(Detail::tRegion<int>(), changed);
    for (const RectT<int>& r : changed.rects()) area.Include(r.translated(textLayer->Offset()));
    if (workSpace && document) workSpace->InvalidateLayer(textLayer->Id(), document->ChannelSet(), area, true);
    // The content rectangle is emptied and the transform read anew from the layer, so that
    // UpdateContentRect() does not build on the former box.
    contentRect = RectT<double>(0, 0, 0, 0);
    xform.Set(viewport, textLayer->GetXForm(scratchBuffers, true));
    xform.UpdateMatrices();
    UpdateContentRect();
    if (imageWindow) UpdateTransformModeByMouse();
    else mode = XF_None;
}

// Does nothing if the value is already set, so no empty undo step arises. The document edit block
// is open across the update and the commit, which joins the format changes made meanwhile into one
// step of the text history.
void TextTransformTLE::setAntialias(bool on)
{
    if (!dataHolder || dataHolder->antialias == on || !dataHolder->document) return;
    QTextCursor block(dataHolder->document);
    block.beginEditBlock();
    // The control needs the value too, since it decides the font strategy of text pasted later.
    if (textControl) textControl->antialiased = on;
    const bool previous = dataHolder->antialias;
    dataHolder->antialias = on;
    dataHolder->UpdateAntialias();
    pending.changes = 0x8;
    pending.antialias = previous;
    LocalCommit();
    block.endEditBlock();
}

// True while the editor's colour picker is the window's current tool. The surface then leaves the
// mouse to it and keeps keys away from the text.
bool TextTransformTLE::eyeDropperActive() const
{
    return textEditor && imageWindow && imageWindow->Tool() == &textEditor->eyeDropper;
}

// The way from the surface into the control. While handling one event the control may cause
// another to be forwarded; the depth counter lets only the outermost call render the layer and
// repaint the caret. The page size is restored at every level, as handling an event may have let
// the widget lay the document out.
bool TextTransformTLE::forwardEvent(QEvent* e)
{
    if (!textControl) return false;
    ++forwardDepth;
    const bool accepted = textControl->forward(e);
    --forwardDepth;
    restorePageSize();
    if (forwardDepth == 0) {
        UpdateRasterPlane();
        RepaintCaret();
    }
    return accepted;
}

// Decides whether a mouse event belongs to a running drag, starts a new one, or goes to the text.
// Apart from the colour picker case the event counts as handled, so the view does not act on it as
// well.
bool TextTransformTLE::mouseEvent(QMouseEvent* e)
{
    if (eyeDropperActive()) return false;
    const PointT<int> p(e->pos().x(), e->pos().y());
    const int32_t d0 = dragState;
    altMode = (e->modifiers() & Qt::AltModifier) != 0;
    keepAspect = (e->modifiers() & Qt::ShiftModifier) != 0;
    const QEvent::Type type = e->type();
    if (dragState != 0) {
        if (type == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
            SetAutoScrollTimer(false);
            // Takes the release position into the shape while the drag still counts as active.
            UpdateShapeByMouse(p);
            dragState = 0;
            // A Control key released during the drag did not end the full transform, since
            // keyRelease() waits for the drag to finish. That is made up for here.
            if (!(e->modifiers() & Qt::ControlModifier) && fullTransform && params.mode == 0) fullTransform = false;
            if (mode & XF_Pivot) {
                if (viewport && viewport->hasFocus() && !caretDeco.LocalBounds().isEmpty()) caretDeco.SetVisible(true);
            } else {
                // The preview timer is stopped before the final transform is applied, so no late
                // preview follows it.
                SetUpdateXFormTimer(false);
                ApplyTransform(true);
                HandlesToSnapPoints();
                RepaintCaret();
            }
            LocalCommit();
            UpdateTransformModeByMouse(p);
            EndSnapping();
        } else if (type == QEvent::MouseMove) {
            UpdateShapeByMouse(p);
            if (mode & (XF_Rotate | XF_Scale)) TransformModeCursor(p);
            // Each move restarts the timer, so the transform is not applied to the layer for every
            // single mouse event.
            RestartUpdateXFormTimer();
            if (XFormKind(mode) != 0 && !(mode & XF_Pivot) && imageWindow && imageWindow->VirtImageLargerViewport())
                stepAutoScroll(p);
        }
        return true;
    }
    UpdateTransformModeByMouse(p);
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && e->button() == Qt::LeftButton &&
        XFormKind(mode) != 0) {
        const SizeT<int> base = viewport->BaseImageSize();
        // With empty content or an empty image there is nothing to transform, and no drag begins.
        if (contentRect.left < contentRect.right && contentRect.top < contentRect.bottom && base.width > 0 && base.height > 0) {
            if (CanSnap()) BeginSnapping();
            if (!caretDeco.LocalBounds().isEmpty()) caretDeco.SetVisible(false);
            dragState = 1;
            pressPos = p;
            // Where the content's origin lies on the screen at the moment of the press, kept as
            // the reference for the drag.
            pressAnchor = xform.ContentsToScreen(PointT<int>(0, 0));
            BeginUpdateTransform(true);
        }
    }
    // Over a handle, or where a move would start, the text must not see the mouse.
    if (d0 != 0 || dragState != 0 || XFormKind(mode) != 0) return true;
    const PointT<double> c = xform.ScreenToContents(PointT<double>(p.x, p.y));
    const QPoint off = textControl ? textControl->scrollOffset() : QPoint();
    // The control expects its own viewport's coordinates: the screen point is mapped into the
    // contents and the scroll offset taken off. Contents y 130 in a control scrolled by 40 arrives
    // as 90.
    QMouseEvent m(type, QPointF(c.x - off.x(), c.y - off.y()), e->windowPos(), e->screenPos(), e->button(), e->buttons(),
                  e->modifiers(), e->source());
    // The accepted flag is carried into the copy and back, as the view looks at the original
    // event.
    m.setAccepted(e->isAccepted());
    forwardEvent(&m);
    e->setAccepted(m.isAccepted());
    return true;
}

// Sets the scrolling step for a drag that has left the visible part of the image, and starts or
// stops the timer accordingly. Back inside the view the step is zero and the timer stops.
void TextTransformTLE::stepAutoScroll(const PointT<int>& p)
{
    autoScrollStep = PointT<double>(0, 0);
    const RectT<double> r = viewport->ImageViewRect(nullptr, false);
    const PointT<double> q = viewport->Viewport2Image(PointT<double>(p.x, p.y));
    if (!(r.left <= q.x && q.x < r.right && r.top <= q.y && q.y < r.bottom)) {
        const SizeT<int> base = viewport->BaseImageSize();
        // The step is in image pixels and shrinks with the zoom, so the view moves by about 6
        // screen pixels: 3 at zoom 2, 12 at zoom 0.5.
        const int s = rha(6.0 / viewport->ImageZoom());
        // Scrolls toward the pointer only while there is more image on that side. With the view's
        // right edge at 800 of 1000 it goes on; at 1000 it stops.
        const int dx = (r.right < q.x && r.right < base.width) ? s : (r.left > q.x && r.left > 0) ? -s : 0;
        const int dy = (r.bottom < q.y && r.bottom < base.height) ? s : (r.top > q.y && r.top > 0) ? -s : 0;
        if (dx != 0 || dy != 0) {
            autoScrollStep = PointT<double>(dx, dy);
            lastMousePos = p;
            // The press position is converted again because the same screen point lies over
            // another image point once the view has scrolled.
            pressImagePos = viewport->Viewport2Image(pressPos);
        }
    }
    const PointT<double> st = autoScrollStep;
    SetAutoScrollTimer(std::fabs(st.x) > 1e-6 || std::fabs(st.y) > 1e-6);
}

bool TextTransformTLE::keyPress(QKeyEvent* e)
{
    if (eyeDropperActive()) return true;
    const int key = e->key();
    // While dragging, keys steer the drag and never reach the text: Alt and Shift recompute the
    // shape at once, Escape abandons it.
    if (dragState != 0) {
        if (key == Qt::Key_Alt) {
            altMode = true;
            if (mode & (XF_Rotate | XF_Scale)) UpdateShapeByMouse();
        } else if (key == Qt::Key_Shift) {
            keepAspect = true;
            if (mode & XF_Scale) UpdateShapeByMouse();
        } else if (key == Qt::Key_Escape) {
            // The drag ends here, whether or not a preview had reached the layer: the mouse that
            // goes on moving or is released does not take it up again.
            if (mode & XF_Pivot) {
                // A pivot drag is taken back through its pending undo item, if one was recorded.
                // Clearing the changes afterwards keeps it from being committed.
                if (pending.changes & 0x4) ApplyHistory(pending, 0);
                pending.changes = 0;
            } else {
                RollbackUpdateTransform();
            }
            dragState = 0;
            SetAutoScrollTimer(false);
            if (!(e->modifiers() & Qt::ControlModifier) && fullTransform && params.mode == 0) fullTransform = false;
            UpdateDecorations();
            RepaintCaret();
            if (imageWindow) UpdateTransformModeByMouse();
            EndSnapping();
        }
        return true;
    }
    // Bold, italic and underline go through the editor instead of the control, so the editor's own
    // handling applies as it does for its buttons.
    if (e->matches(QKeySequence::Bold)) {
        if (textEditor) textEditor->ToggleBold();
        e->accept();
        return true;
    }
    if (e->matches(QKeySequence::Italic)) {
        if (textEditor) textEditor->ToggleItalic();
        e->accept();
        return true;
    }
    if (e->matches(QKeySequence::Underline)) {
        if (textEditor && textEditor->ui && textEditor->ui->bnUnderline && textEditor->ui->bnUnderline->isEnabled()) {
            // setChecked() does not raise the clicked signal, so the button's handler is called by
            // hand.
            textEditor->ui->bnUnderline->setChecked(!textEditor->ui->bnUnderline->isChecked());
            textEditor->on_bnUnderline_clicked();
        }
        e->accept();
        return true;
    }
    if (key == Qt::Key_Control) {
        if (params.mode == 0) {
            // Holding Control lends the full transform until the key is released. The control
            // still gets the key, as the text engine knows it as a modifier.
            fullTransform = true;
            UpdateDecorations();
            if (imageWindow) UpdateTransformModeByMouse();
        }
        forwardEvent(e);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Escape undoes one step per press and cancels the editor once nothing is left to undo.
        if (isUndoAvailable()) undo();
        else if (textEditor) textEditor->OnCancel();
        return true;
    }
    forwardEvent(e);
    return true;
}

// Ends what a held key had switched on and recomputes a running drag without it. Releases are not
// passed on to the control.
bool TextTransformTLE::keyRelease(QKeyEvent* e)
{
    const int key = e->key();
    if (eyeDropperActive()) {
        // The picker is cancelled on release; the press was already swallowed by keyPress(), so it
        // could not trigger an undo of the text.
        if (key == Qt::Key_Escape && textEditor) textEditor->CancelEyeDropper();
        return true;
    }
    if (key == Qt::Key_Shift) {
        if (keepAspect) {
            keepAspect = false;
            if (dragState == 1 && (mode & XF_Scale)) UpdateShapeByMouse();
        }
    } else if (key == Qt::Key_Control) {
        // During a drag the full transform stays on, otherwise the drag would lose its mode
        // halfway; the mouse release or Escape lowers it then.
        if (params.mode == 0 && dragState == 0 && fullTransform) {
            fullTransform = false;
            UpdateDecorations();
            if (imageWindow) UpdateTransformModeByMouse();
        }
    } else if (key == Qt::Key_Alt) {
        if (altMode) {
            altMode = false;
            if (dragState != 0 && (mode & (XF_Rotate | XF_Scale))) UpdateShapeByMouse();
        }
    }
    return true;
}

bool TextTransformTLE::contextMenu(QContextMenuEvent* e)
{
    if (eyeDropperActive()) return false;
    if (dragState != 0) return true;
    if (viewport->contextMenuPolicy() != Qt::DefaultContextMenu && viewport->contextMenuPolicy() != Qt::CustomContextMenu)
        return true;
    if (!textControl || !textEditor) return true;
    textControl->ensureCursorVisible();
    QPoint at = e->globalPos();
    // Opened from the keyboard, the event has no useful mouse position, so the menu goes to the
    // caret's middle. With y 20 and height 16 that is (40 + 15) / 2 = 27, mapped to the screen
    // afterwards.
    if (e->reason() != QContextMenuEvent::Mouse) {
        const QRectF r = textControl->caretRect();
        const int x = rha(r.x()), y = rha(r.y()), w = rha(r.width()), h = rha(r.height());
        const PointT<int> s = xform.ContentsToScreen(PointT<int>((2 * x + w - 1) / 2, (2 * y + h - 1) / 2));
        at = viewport->mapToGlobal(QPoint(s.x, s.y));
    }
    e->accept();
    std::unique_ptr<QMenu> menu(textEditor->createStandardContextMenu());
    if (!menu) return true;
    menu->exec(at);
    menu.reset();
    // An entry such as cut or paste changes the text without passing through forwardEvent(), so
    // the layer is rendered here.
    if (!dirtyRegion.isEmpty()) {
        rasterUpdatePending = true;
        UpdateRasterPlane();
    }
    return true;
}

// Sees the viewport's events before the viewport does. Returning true ends the event here, false
// lets the viewport handle it too.
bool TextTransformTLE::eventFilter(QObject* watched, QEvent* e)
{
    if (!viewport || watched != viewport) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return mouseEvent(static_cast<QMouseEvent*>(e));
    case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent*>(e));
    case QEvent::KeyRelease: return keyRelease(static_cast<QKeyEvent*>(e));
    case QEvent::ShortcutOverride: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Accepting this event claims the key for the text, so it arrives as a key press instead
        // of setting off an application shortcut. The format keys are claimed below because
        // keyPress() handles them, not the control.
        if (forwardEvent(k)) return true;
        if (textControl && !textControl->isReadOnly() && k->modifiers() != Qt::NoModifier &&
            (k->matches(QKeySequence::Bold) || k->matches(QKeySequence::Italic) || k->matches(QKeySequence::Underline)))
            k->accept();
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (textControl) {
            internalUpdate = true;
            // The hidden control has no focus of its own, so the viewport's focus drives its
            // caret. The viewport still receives the event.
            textControl->setFocusState(e->type() == QEvent::FocusIn);
            internalUpdate = false;
            if (!caretDeco.LocalBounds().isEmpty()) caretDeco.SetVisible(textControl->caretPhase() && dragState == 0);
        }
        return false;
    case QEvent::DragMove:
    case QEvent::Drop: {
        if (dragState != 0) return true;
        if (!textControl) return true;
        auto* d = static_cast<QDropEvent*>(e);
        const PointT<double> c = xform.ScreenToContents(PointT<double>(d->posF().x(), d->posF().y()));
        const QPoint off = textControl->scrollOffset();
        const QPointF at(c.x - off.x(), c.y - off.y());
        if (e->type() == QEvent::DragMove) {
            // A copy in the control's coordinates stands in for the event. The outcome is copied
            // back, and the drop action only on acceptance, so the drag source learns what will
            // happen to its data.
            QDragMoveEvent m(at.toPoint(), d->possibleActions(), d->mimeData(), d->mouseButtons(), d->keyboardModifiers());
            m.setAccepted(d->isAccepted());
            forwardEvent(&m);
            d->setAccepted(m.isAccepted());
            if (m.isAccepted()) d->setDropAction(m.dropAction());
        } else {
            QDropEvent m(at, d->possibleActions(), d->mimeData(), d->mouseButtons(), d->keyboardModifiers());
            m.setAccepted(d->isAccepted());
            forwardEvent(&m);
            d->setAccepted(m.isAccepted());
            if (m.isAccepted()) d->setDropAction(m.dropAction());
        }
        return true;
    }
    case QEvent::ContextMenu: return contextMenu(static_cast<QContextMenuEvent*>(e));
    case QEvent::InputMethod:
        forwardEvent(e);
        if (textControl) textControl->ensureCursorVisible();
        return false;
    case QEvent::InputMethodQuery:
        if (textControl) {
            auto* q = static_cast<QInputMethodQueryEvent*>(e);
            // Goes straight to the control, since a query changes no text and needs no rendering.
            textControl->forward(e);
            // The engine answers in its own widget's coordinates; the input method places its
            // window by the view's.
            for (Qt::InputMethodQuery k : {Qt::ImCursorRectangle, Qt::ImAnchorRectangle}) {
                if (!(q->queries() & k)) continue;
                const QVariant v = q->value(k);
                if (!v.canConvert<QRectF>()) continue;
                const QRectF r = v.toRectF().translated(QPointF(textControl->scrollOffset()));
                const PointT<double> corners[4] = {xform.ContentsToScreen(PointT<double>(r.left(), r.top())),
                                                   xform.ContentsToScreen(PointT<double>(r.right(), r.top())),
                                                   xform.ContentsToScreen(PointT<double>(r.left(), r.bottom())),
                                                   xform.ContentsToScreen(PointT<double>(r.right(), r.bottom()))};
                // Under a rotated or slanted layer the mapped rectangle is no longer upright, so
                // the answer is the upright box around its four corners.
                double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
                for (const PointT<double>& c : corners) {
                    x0 = std::min(x0, c.x);
                    x1 = std::max(x1, c.x);
                    y0 = std::min(y0, c.y);
                    y1 = std::max(y1, c.y);
                }
                q->setValue(k, QRectF(x0, y0, x1 - x0, y1 - y0).toAlignedRect());
            }
            return true;
        }
        return false;
    case QEvent::PaletteChange:
        // The highlight colours come from the control's palette, so it has to follow the view's.
        if (textControl) textControl->setPalette(viewport->palette());
        return false;
    case QEvent::EnabledChange:
        if (textControl) textControl->setPalette(viewport->palette());
        return false;
    case QEvent::ToolTip: return true;
    default: return false;
    }
}

}  // namespace Nemro::Document::Filters
