/*
 * Edits the text of a text layer inside a workspace transaction and builds the panel that sets its
 * character and paragraph formats. Connecting a workspace opens the transaction and takes the
 * existing layer's document or adds a new layer; connecting an image window then binds the text
 * control to the view. Panel slots write formats through the set and merge helpers while
 * formatUpdate is raised, and endFormatChange then redraws the layer; cursor signals run the other
 * way and refresh the panel. OnOk commits and OnCancel rolls back, and both then drop the
 * transform and the document pointer.
 */
#include "document/xform/TextLayerEditor.h"
#include "document/layers/EditRefusals.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "datastorage/foundation/GeometryMetaTypes.h"
#include "datastorage/foundation/Settings.h"
#include "dataview/ImageWindow.h"
#include "document/layers/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "cmm/ColorExchangeIO.h"
#include "document/colorpanels/ColorWidget2.h"
#include "gui/ColorWidget.h"
#include "gui/FontComboBox.h"
#include "style/StyleIcons.h"

namespace Nemro::Document::Filters {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using namespace XFormUtils;

// Above zero while the editor itself is writing a format. ParamsToUI then returns at once and
// OnCurrentCharFormatChanged just records the format, so the panel is not refilled from a change
// that is still under way. The counter is static: raised by one editor, it holds back any other
// TextLayerEditor as well.
int TextLayerEditor::formatUpdate = 0;
// Above zero while OnSyncCharFormat runs. Its own format writes can come back as
// currentCharFormatChanged, and without this counter they could queue another sync from inside the
// current one.
int TextLayerEditor::formatSync = 0;

namespace {

// The editor's messages and menu texts live in the filters' catalogue context, not in the
// class's own (which a plain tr() inside a member would pick).
QString trFilters(const char* s) { return QCoreApplication::translate("DocumentFilters", s); }
QString trUi(const char* s) { return QCoreApplication::translate("TextLayerEditor", s); }

// Scope guard for formatUpdate. The slots put it in an inner block so that the counter is down
// again before endFormatChange redraws, and the destructor lowers it on any way out of the block.
// As it counts, guards may nest.
struct Raise {
    Raise() { ++TextLayerEditor::formatUpdate; }
    ~Raise() { --TextLayerEditor::formatUpdate; }
};

// The same value goes into a new document's default font and into the character formats, so both
// ask for the same kind of rendering.
int strategyOf(bool antialias)
{
    return antialias ? int(QFont::PreferAntialias | QFont::PreferQuality) : int(QFont::PreferDefault | QFont::PreferQuality);
}

// A block's length counts its paragraph separator: an empty paragraph has length 1 and one holding
// a single letter has length 2. The test is therefore true just for a cursor in an empty
// paragraph, where there is no character to carry a format.
bool emptyParagraphStart(const QTextCursor& c) { return c.atBlockStart() && c.block().length() < 2; }

}  // namespace

// Builds a layer name from the text: runs of white space, line breaks included, become single
// spaces, and at most 50 UTF-16 units are kept. For example "  Hello\n world " gives "Hello
// world". The second simplified() drops a space left at the cut, so the name may be shorter than
// 50. Empty or blank text gives an empty name; OnOk refuses such text before it gets here.
QString TextLayerName(const QString& plainText)
{
    const QString s = plainText.simplified();
    int n = std::min<int>(50, s.size());
    // Never cut a surrogate pair in two.
    if (n > 0 && n < s.size() && s.at(n - 1).isHighSurrogate() && s.at(n).isLowSurrogate()) --n;
    return s.left(n).simplified();
}

// ---- the form -------------------------------------------------------------------------------

namespace {
QToolButton* toolButton(QWidget* parent, const char* name, int icon, bool noFocus = true)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    // Without focus of its own, a clicked button leaves the keyboard focus where it was, so typing
    // in the view can go on straight after a format is switched.
    if (noFocus) b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(icon, icon));
    return b;
}
QFrame* line(QWidget* parent, const char* name, bool vertical)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}
}  // namespace

// Creates the widgets row by row and puts no signal on them; MakePropertyUI connects them
// afterwards. The pointers in the form are unset until this has run, so code that touches them
// first checks panel or the pointer itself.
void Ui_TextLayerEditor::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("TextLayerEditor"));
    form->resize(333, 197);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    auto* row1 = new QHBoxLayout;
    row1->setObjectName(QStringLiteral("horizontalLayout"));
    row1->setSpacing(4);
    cbFontDB = new GUI::FontComboBox(form);
    cbFontDB->setObjectName(QStringLiteral("cbFontDB"));
    cbFontDB->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbFontDB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLength);
    cbFontDB->setMinimumContentsLength(10);
    cbFontDB->setIconSize(QSize(0, 0));
    cbFontDB->setDuplicatesEnabled(true);
    cbStyle = new QComboBox(form);
    cbStyle->setObjectName(QStringLiteral("cbStyle"));
    // The style box yields to the family box in a narrow column (a fixed least width took the
    // room the family's name needs); it keeps room for a short style name.
    cbStyle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbStyle->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbStyle->setMinimumContentsLength(4);
    cbStyle->setIconSize(QSize(0, 0));
    cbStyle->setDuplicatesEnabled(true);
    eFontSize = new QSpinBox(form);
    eFontSize->setObjectName(QStringLiteral("eFontSize"));
    eFontSize->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    eFontSize->setMinimumWidth(50);
    // These limits matter beyond typing: ParamsToUI shows the cursor's size through this box, so a
    // size of 2 in the text is displayed as 4 without the text being changed.
    eFontSize->setRange(4, 500);
    row1->addWidget(cbFontDB);
    row1->addWidget(cbStyle);
    row1->addWidget(eFontSize);
    verticalLayout->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("horizontalLayout_2"));
    row2->setSpacing(5);
    row2->setContentsMargins(0, 5, 0, 5);
    row2->addStretch();
    bnUpperCaps = toolButton(form, "bnUpperCaps", 24);
    bnLowerCaps = toolButton(form, "bnLowerCaps", 24);
    bnSmallCaps = toolButton(form, "bnSmallCaps", 24);
    bnSubscript = toolButton(form, "bnSubscript", 24);
    bnSuperscript = toolButton(form, "bnSuperscript", 24);
    bnUnderline = toolButton(form, "bnUnderline", 24);
    bnStrikeout = toolButton(form, "bnStrikeout", 24);
    for (QToolButton* b : {bnUpperCaps, bnLowerCaps, bnSmallCaps, bnSubscript, bnSuperscript, bnUnderline, bnStrikeout})
        row2->addWidget(b);
    row2->addStretch();
    verticalLayout->addLayout(row2);
    verticalLayout->addWidget(line(form, "line", false));

    auto* row4 = new QHBoxLayout;
    row4->setObjectName(QStringLiteral("horizontalLayout_3"));
    row4->setSpacing(5);
    row4->setContentsMargins(0, 5, 0, 5);
    // The picking well: a click arms it to take the colour from the image, a double click
    // opens the colour dialog.
    bnFontColor = new GUI::ColorWidget2(form);
    bnFontColor->setObjectName(QStringLiteral("bnFontColor"));
    // A pick takes the colour the user sees: the layer being edited is new and empty.
    bnFontColor->setPicksShownImage(true);
    bnFontColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bnFontColor->setMinimumSize(40, 26);
    // The one tool button built with noFocus off, so it keeps the default focus policy of a tool
    // button.
    bnEyeDropper = toolButton(form, "bnEyeDropper", 28, false);
    bnAntialias = toolButton(form, "bnAntialias", 28);
    row4->addWidget(bnFontColor);
    row4->addWidget(bnEyeDropper);
    row4->addWidget(line(form, "line_7", true));
    row4->addWidget(bnAntialias);
    row4->addWidget(line(form, "line_5", true));
    row4->addStretch();
    auto* row4b = new QHBoxLayout;
    row4b->setObjectName(QStringLiteral("horizontalLayout_7"));
    row4b->setSpacing(10);
    bnAlignLeft = toolButton(form, "bnAlignLeft", 28);
    bnAlignHCenter = toolButton(form, "bnAlignHCenter", 28);
    bnAlignRight = toolButton(form, "bnAlignRight", 28);
    bnAlignJustify = toolButton(form, "bnAlignJustify", 28);
    for (QToolButton* b : {bnAlignLeft, bnAlignHCenter, bnAlignRight, bnAlignJustify}) row4b->addWidget(b);
    row4->addLayout(row4b);
    row4->addStretch();
    verticalLayout->addLayout(row4);
    verticalLayout->addWidget(line(form, "line_2", false));

    auto* row6 = new QHBoxLayout;
    row6->setObjectName(QStringLiteral("horizontalLayout_5"));
    row6->setSpacing(2);
    row6->setContentsMargins(0, 5, 0, 5);
    row6->addStretch();
    // A disabled tool button used as a picture beside its spin box: it can carry a style icon and
    // a tooltip but takes no clicks.
    auto icon = [form](const char* name) {
        auto* b = new QToolButton(form);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false);
        return b;
    };
    // No range is set, so these boxes keep the QSpinBox default of 0 to 99.
    auto box = [form](const char* name) {
        auto* s = new QSpinBox(form);
        s->setObjectName(QString::fromLatin1(name));
        s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        s->setMinimumWidth(49);
        return s;
    };
    sMarginLeft = icon("sMarginLeft");
    sbMarginLeft = box("sbMarginLeft");
    sMarginRight = icon("sMarginRight");
    sbMarginRight = box("sbMarginRight");
    sIntendFirstLine = icon("sIntendFirstLine");
    sbIntendFirstLine = box("sbIntendFirstLine");
    for (QWidget* w : std::initializer_list<QWidget*>{sMarginLeft, sbMarginLeft, sMarginRight, sbMarginRight,
                                                      sIntendFirstLine, sbIntendFirstLine})
        row6->addWidget(w);
    row6->addStretch();
    verticalLayout->addLayout(row6);
    verticalLayout->addWidget(line(form, "line_4", false));
    verticalLayout->addStretch();
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, form);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(buttonBox);
    // Comes last because it writes to nearly every widget made above and would follow unset
    // pointers if it ran earlier.
    retranslateUi(form);
}

// Holds the visible strings apart from the layout so that Retranslate can run it again on a live
// panel. The style list's fallback entry is also translated, but it is an item and is refilled by
// FillFontStyle instead.
void Ui_TextLayerEditor::retranslateUi(QWidget*)
{
    eFontSize->setToolTip(trUi("Font Size"));
    eFontSize->setSuffix(trUi("pt"));
    bnUpperCaps->setToolTip(trUi("All Uppercase"));
    bnLowerCaps->setToolTip(trUi("All Lowercase"));
    bnSmallCaps->setToolTip(trUi("Capitalize"));
    bnSubscript->setToolTip(trUi("Subscript"));
    bnSuperscript->setToolTip(trUi("Superscript"));
    bnUnderline->setToolTip(trUi("Underline"));
    bnStrikeout->setToolTip(trUi("Strikeout"));
    bnFontColor->setToolTip(trUi("Font Color"));
    bnFontColor->setStatusTip(trUi("HINT_ComponentCurrentColor"));
    bnAntialias->setToolTip(trUi("Antialias"));
    bnAlignLeft->setToolTip(trUi("Align Left"));
    bnAlignHCenter->setToolTip(trUi("Align Center"));
    bnAlignRight->setToolTip(trUi("Align Right"));
    bnAlignJustify->setToolTip(trUi("Justify"));
    sMarginLeft->setToolTip(trUi("Left Margin"));
    sbMarginLeft->setToolTip(trUi("Left Margin"));
    sMarginRight->setToolTip(trUi("Right Margin"));
    sbMarginRight->setToolTip(trUi("Right Margin"));
    sIntendFirstLine->setToolTip(trUi("Intend First Line"));
    sbIntendFirstLine->setToolTip(trUi("Intend First Line"));
    for (QSpinBox* s : {sbMarginLeft, sbMarginRight, sbIntendFirstLine}) s->setSuffix(trUi("px"));
}

// ---- construction and refusal ---------------------------------------------------------------

TextLayerEditor::TextLayerEditor(const RectT<int>& rect, unsigned int id)
    : createRect(rect), layerId(id), ui(new Ui_TextLayerEditor)
{
    textParams.fontFamily = QString();
    textParams.fontColor = DataStorage::ColorExchange();
    // The signal is looked up by name first because a plain QApplication does not have it; a
    // string-based connect to a missing signal would fail with a runtime warning. The connection
    // uses the string form since the application's class is not known here.
    if (qApp && qApp->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(qApp, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
}

TextLayerEditor::~TextLayerEditor()
{
    // The panel is the editor's own wherever the window shows it: the window may take it out of
    // its box (and so out of its widget tree) only after the editor has gone, which would leave
    // it with no owner at all. The box holds it through a guarded pointer.
    if (panel) panel->deleteLater();
}

// An empty result means there is no objection. The base class's reason wins over the ones found
// here, and with layerId 0 there is no layer yet to examine. For an existing layer the first
// matching reason is returned: missing or hidden, then the colour lock, the transparency lock and
// the full lock.
QString TextLayerEditor::IncompatibilityText(const Document::WorkSpace* ws) const
{
    const QString base = WorkSpaceFilter::IncompatibilityText(ws);
    if (!base.isEmpty() || layerId == 0) return base;
    const shared_ptr<DocumentData>& d = ws->Document();
    if (!d || !d->GetLayer(layerId) || !d->IsLayerVisible(layerId)) return EditRefusalText("Layer inaccessible");
    const LayerLocks locks = d->TotalLayerLocks(layerId);
    if (locks & LockColor) return EditRefusalText("Layer color data locked");
    if (locks & LockTransparency) return EditRefusalText("Layer alpha channel locked");
    if (locks & LockAll) return EditRefusalText("All layer data locked");
    return QString();
}

// ---- parameters -----------------------------------------------------------------------------

void TextLayerEditor::SaveParameters(ISettings& s, bool) const
{
    // The values kept in textParams can lag behind the text control, so a stale set is first read
    // back from the cursor's formats. The flag is cleared before the read, and the cast is needed
    // because saving is const while the refresh changes textParams.
    if (paramsStale) {
        paramsStale = false;
        const_cast<TextLayerEditor*>(this)->FillDefaultParams();
    }
    const sTextParams& p = textParams;
    s.setValue(QStringLiteral("fontFamily"), p.fontFamily);
    s.setValue(QStringLiteral("fontSize"), p.fontSize);
    s.setValue(QStringLiteral("fontWeight"), p.fontWeight);
    s.setValue(QStringLiteral("fontItalic"), p.fontItalic);
    CMM::SaveColorExchange(s, "fontColor", p.fontColor);
    s.setValue(QStringLiteral("fontCapitalization"), p.fontCapitalization);
    s.setValue(QStringLiteral("fontVertAlignment"), p.fontVertAlignment);
    s.setValue(QStringLiteral("fontUnderline"), p.fontUnderline);
    s.setValue(QStringLiteral("fontStrikeOut"), p.fontStrikeOut);
    s.setValue(QStringLiteral("fontAntialias"), p.fontAntialias);
    s.setValue(QStringLiteral("horzAlign"), p.horzAlign);
    s.setValue(QStringLiteral("marginLeft"), p.marginLeft);
    s.setValue(QStringLiteral("marginRight"), p.marginRight);
    s.setValue(QStringLiteral("intendFirstLine"), p.intendFirstLine);
    s.beginGroup(QStringLiteral("ResentFonts"));
    // The count is written beside the numbered names because RestoreParameters reads exactly that
    // many: three fonts give fonts = 3 and the keys family0 to family2. The order is that of
    // recentFonts, latest choice first.
    s.setValue(QStringLiteral("fonts"), int(recentFonts.size()));
    for (size_t i = 0; i < recentFonts.size(); ++i) s.setValue(QStringLiteral("family%1").arg(i), recentFonts[i]);
    s.endGroup();
}

// Loads the formats for the next text and then repairs them, since stored values may be out of
// range or name a font that is not installed here. Defaults come from the application font where a
// family or size is needed.
void TextLayerEditor::RestoreParameters(ISettings& s, bool)
{
    sTextParams& p = textParams;
    const QFont app = QApplication::font();
    p.fontFamily = s.value(QStringLiteral("fontFamily"), QFontInfo(app).family()).toString();
    // -1 marks a missing size. It is replaced below by the application font's point size, as is a
    // stored 0 or negative one.
    p.fontSize = s.value(QStringLiteral("fontSize"), -1).toInt();
    p.fontWeight = s.value(QStringLiteral("fontWeight"), 50).toInt();
    p.fontItalic = s.value(QStringLiteral("fontItalic"), false).toBool();
    p.fontColor = CMM::LoadColorExchange(s, "fontColor", DataStorage::ColorExchange(QColor(0, 0, 0, 255)));
    p.fontCapitalization = s.value(QStringLiteral("fontCapitalization"), 0).toInt();
    p.fontVertAlignment = s.value(QStringLiteral("fontVertAlignment"), 0).toInt();
    p.fontUnderline = s.value(QStringLiteral("fontUnderline"), false).toBool();
    p.fontStrikeOut = s.value(QStringLiteral("fontStrikeOut"), false).toBool();
    p.fontAntialias = s.value(QStringLiteral("fontAntialias"), true).toBool();
    p.horzAlign = s.value(QStringLiteral("horzAlign"), 1).toInt();
    p.marginLeft = s.value(QStringLiteral("marginLeft"), 0).toInt();
    p.marginRight = s.value(QStringLiteral("marginRight"), 0).toInt();
    p.intendFirstLine = s.value(QStringLiteral("intendFirstLine"), 0).toInt();
    if (p.fontSize <= 0) p.fontSize = QFontInfo(app).pointSize();
    // 3 is QFont::SmallCaps, for which the panel has no button; its third caps button stands for
    // 4, Capitalize. The value falls back to 0, mixed case, so the text cannot get a state that
    // the panel is unable to show.
    if (p.fontCapitalization == 3) p.fontCapitalization = 0;
    if (p.fontCapitalization < 0 || p.fontCapitalization > 4) p.fontCapitalization = 0;
    if (p.fontVertAlignment < 0 || p.fontVertAlignment > 2) p.fontVertAlignment = 0;
    // A family without any style is not known to the font database on this machine, so the
    // application's family takes its place.
    if (fontDatabase.styles(p.fontFamily).isEmpty()) p.fontFamily = QFontInfo(app).family();
    s.beginGroup(QStringLiteral("ResentFonts"));
    // The clamp keeps a damaged count from driving the loop and the reserve: -5 becomes 0 and a
    // million becomes 1000.
    const int n = std::clamp(s.value(QStringLiteral("fonts"), 0).toInt(), 0, 1000);
    recentFonts.reserve(recentFonts.size() + size_t(n));
    for (int i = 0; i < n; ++i) {
        const QString name = s.value(QStringLiteral("family%1").arg(i), QString()).toString();
        // Names of fonts that are no longer installed are dropped here, so the list may come out
        // shorter than the stored count. Kept names are appended to whatever recentFonts already
        // holds.
        if (!name.isEmpty() && !fontDatabase.styles(name).isEmpty()) recentFonts.push_back(name);
    }
    s.endGroup();
}

// Reads the formats at the cursor back into textParams, which is how the next new text starts with
// the look last used. It needs a live text control and leaves textParams alone without one, so it
// must run before the control is unbound from the view.
void TextLayerEditor::FillDefaultParams()
{
    if (!transform || !transform->textControl) return;
    QTextCharFormat f = transform->textControl->currentCharFormat();
    ValidateFormat(f);
    // Keeps small caps out of the stored parameters, matching the check that RestoreParameters
    // makes on loading.
    if (f.fontCapitalization() == QFont::SmallCaps) f.setFontCapitalization(QFont::MixedCase);
    sTextParams& p = textParams;
    p.fontFamily = f.fontFamily();
    p.fontSize = int(f.fontPointSize());
    // A weight of 0 is what a format without a weight property reports. It is taken as 50, the
    // normal weight, here and wherever the weight is compared or shown.
    p.fontWeight = f.fontWeight() == 0 ? 50 : f.fontWeight();
    p.fontItalic = f.fontItalic();
    p.fontColor = DataStorage::ColorExchange(f.foreground().color());
    p.fontCapitalization = int(f.fontCapitalization());
    p.fontVertAlignment = int(f.verticalAlignment());
    p.fontUnderline = f.fontUnderline();
    p.fontStrikeOut = f.fontStrikeOut();
    p.fontAntialias = transform->textControl->antialiased;
    const QTextBlockFormat b = transform->textControl->textCursor().blockFormat();
    // A block format with no alignment set reports 0; it is stored as 1, left, so that the value
    // matches a button id of the alignment group.
    p.horzAlign = int(b.alignment()) == 0 ? 1 : int(b.alignment());
    p.marginLeft = int(b.leftMargin());
    p.marginRight = int(b.rightMargin());
    p.intendFirstLine = int(b.textIndent());
}

// The reverse of FillDefaultParams: turns textParams into a character and a block format. The
// formats are changed in place, so properties not named here keep the values the caller passed in.
void TextLayerEditor::FillDefaultFormats(QTextCharFormat& c, QTextBlockFormat& b) const
{
    const sTextParams& p = textParams;
    c.setFontFamily(p.fontFamily);
    c.setFontPointSize(double(p.fontSize));
    c.setFontWeight(p.fontWeight);
    c.setFontItalic(p.fontItalic);
    c.setForeground(QBrush(p.fontColor.GetQColor()));
    c.setFontCapitalization(QFont::Capitalization(p.fontCapitalization));
    c.setVerticalAlignment(QTextCharFormat::VerticalAlignment(p.fontVertAlignment));
    c.setUnderlineStyle(p.fontUnderline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    c.setFontStrikeOut(p.fontStrikeOut);
    c.setProperty(QTextFormat::FontStyleStrategy, strategyOf(p.fontAntialias));
    // Alignment, margins and indent have a meaning just for text in a box. Outside paragraph mode
    // they are written as left and zero instead of being skipped, so saved paragraph settings do
    // not leak into free text. paragraphMode must therefore be set before this is called.
    if (paragraphMode) {
        b.setAlignment(Qt::Alignment(p.horzAlign));
        b.setLeftMargin(p.marginLeft);
        b.setRightMargin(p.marginRight);
        b.setTextIndent(p.intendFirstLine);
    } else {
        b.setAlignment(Qt::AlignLeft);
        b.setLeftMargin(0.0);
        b.setRightMargin(0.0);
        b.setTextIndent(0.0);
    }
    b.setTopMargin(0.0);
    b.setBottomMargin(0.0);
}

// Gives the paragraph at the start of the document the default formats. It expects textDocument to
// be set and, as it goes through FillDefaultFormats, paragraphMode to be decided.
void TextLayerEditor::applyDefaults()
{
    QTextCharFormat c;
    QTextBlockFormat b;
    FillDefaultFormats(c, b);
    // Turning undo off empties the document's undo stack and keeps the default formats out of it.
    // Undo could otherwise step back past the starting look, and the defaults would count as an
    // edit of the user's.
    textDocument->setUndoRedoEnabled(false);
    QTextCursor cursor(textDocument);
    cursor.beginEditBlock();
    cursor.setBlockFormat(b);
    cursor.setBlockCharFormat(c);
    cursor.endEditBlock();
    textDocument->setUndoRedoEnabled(true);
}

// ---- life -----------------------------------------------------------------------------------

void TextLayerEditor::OnConnectWorkSpace()
{
    // Runs before any image window is bound: it sets textDocument, paragraphMode and transform,
    // which InitTextControl needs. An early return below leaves transform unset, and the other
    // methods test for that.
    Document::WorkSpace* ws = rwWorkSpace();
    if (!ws) return;
    if (panel && ui->bnFontColor) ui->bnFontColor->setWorkSpace(ws);
    // From here on every change to the workspace belongs to one transaction, which OnOk commits
    // and OnCancel rolls back. The name shown for undo depends on whether a layer id was given.
    ws->BeginTransaction(QString::fromLatin1(layerId ? QT_TRANSLATE_NOOP("UndoRedo", "Edit Text") : QT_TRANSLATE_NOOP("UndoRedo", "New Text")), QString(), BM_Panel);
    ws->SetActiveSelection(0);
    shared_ptr<DocumentData>& working = ws->rwDocument();
    if (!working) return;
    if (layerId) {
        shared_ptr<TextLayer>& l = ws->rwGet<TextLayer>(working, layerId, -1);
        if (!l) return;
        l.ExclusiveData();
        TextLayer* layer = l.get();
        TextLayer::sDataHolder* h = layer->rwDataHolder().exclusiveData();
        textDocument = h->document;
        // The text counts as paragraph text if its box has a positive width and height. A box of
        // 300 by 0 is free text.
        paragraphMode = h->boxSize.width > 0 && h->boxSize.height > 0;
        textParams.fontAntialias = h->antialias;
        QTextCursor start(textDocument);
        // A document whose start carries no explicit point size has not been given formats yet, so
        // it gets the defaults; otherwise the existing formats are left as they are.
        if (!start.charFormat().hasProperty(QTextFormat::FontPointSize)) applyDefaults();
        transform = new TextTransformTLE(ws, working, layer, this);
        // The document is taken again from the holder that the transform works with, so that the
        // editor and the transform edit one and the same document.
        if (transform->dataHolder) textDocument = transform->dataHolder->document;
    } else {
        // Both ids stay 0 when there is no active layer, which leaves the new layer without a
        // parent group or a neighbour to be placed by.
        unsigned parent = 0, reference = 0;
        const ActiveLayers& active = ws->GetActiveLayers();
        const unsigned first = active.layers.empty() ? 0 : active.layers.front();
        if (first) {
            LayerLocks inherited, own;
            const LayerGroup* group = working->DetailLayerLocks(first, inherited, own);
            // An id in the active list may have no layer behind it. It is then treated as fully
            // locked and outside any group, which leads to the branch with parent 0.
            const Layer* a = working->GetLayer(first).get();
            if (!a) {
                inherited = own = LayerLocks(LockAll);
                group = nullptr;
            }
            // An active group that is not locked, by itself or from above, takes the new layer
            // inside. A locked surrounding group sends it to parent 0. In the remaining case it
            // goes into the active layer's own group with that layer as the reference; an active
            // group with just its own full lock ends up there too, so the text lands beside it and
            // not in it.
            if (a && a->Type() == LayerTypeGroup && !(inherited & LockAll) && !(own & LockAll)) {
                parent = first;
            } else if (!group || (inherited & LockAll)) {
                parent = 0;
            } else {
                parent = group->Id();
                reference = first;
            }
        }
        auto* text = new TextLayer;
        shared_ptr<Layer> layer(text);
        text->SetName(ws->NextLayerName(LayerTypeText));
        text->SetBlendChannels(working->ChannelSet());
        text->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
        TextLayer::HolderPtr holder(new TextLayer::sDataHolder);
        TextLayer::sDataHolder* h = holder.exclusiveData();
        h->antialias = textParams.fontAntialias;
        textDocument = h->document;
        // For a new text the rectangle gives the place and the size of the box. For an existing
        // layer the same member is used by InitTextControl as the point where the caret should go.
        text->SetOffset(createRect.topLeft());
        h->boxSize = SizeT<int>(createRect.width(), createRect.height());
        h->SetDPI(working->MetaData_GetDPI());
        paragraphMode = h->boxSize.width > 0 && h->boxSize.height > 0;
        QFont font(textParams.fontFamily, textParams.fontSize, textParams.fontWeight, textParams.fontItalic);
        // A font that resolves to no family at all would leave the text without a usable face, so
        // the application font steps in. The capitalization, underline, strikeout and strategy are
        // set afterwards because this assignment replaces the whole font.
        if (QFontInfo(font).family().isEmpty()) font = QApplication::font();
        font.setCapitalization(QFont::Capitalization(textParams.fontCapitalization));
        font.setUnderline(textParams.fontUnderline);
        font.setStrikeOut(textParams.fontStrikeOut);
        font.setStyleStrategy(QFont::StyleStrategy(strategyOf(textParams.fontAntialias)));
        textDocument->setDefaultFont(font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        textDocument->setDefaultTextOption(option);
        textDocument->setIndentWidth(40.0);
        textDocument->setDocumentMargin(0.0);
        applyDefaults();
        // The width is fixed so that lines wrap at the box's edge; -1 leaves the height open, so
        // longer text does not break into pages.
        if (paragraphMode) textDocument->setPageSize(QSizeF(h->boxSize.width, -1));
        text->SetDataHolder(holder);
        // Lets go of the local reference before the transform is built, so that this function no
        // longer shares the holder with the layer.
        holder = TextLayer::HolderPtr();
        transform = new TextTransformTLE(ws, working, text, this);
        if (transform->dataHolder) textDocument = transform->dataHolder->document;
        ws->internalAddLayer(layer, true, parent, reference, eInsertMode(1));
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_Flush));
    }
    connect(transform, &XFormUtils::Transform::MenuActionStateChanged, this, &WorkSpaceFilter::MenuActionStateChanged);
}

// Covers an editor whose workspace goes away without OK or Cancel: the open edit is rolled back.
// removeRequested is set first, so OnCancel does the rollback but does not ask the workspace to
// remove a filter that is already being taken off. After a normal OK or Cancel the flag is set and
// nothing is left to do.
void TextLayerEditor::OnDisconnectWorkSpace()
{
    if (removeRequested) return;
    removeRequested = true;
    OnCancel();
}

// The same method binds and unbinds: a window attaches the text control, null detaches it.
void TextLayerEditor::OnConnectImageWindow() { InitTextControl(ImageWindow()); }

void TextLayerEditor::OnDisconnectImageWindow() { InitTextControl(nullptr); }

// Finishes the edit: draws the text in full, names the layer after it, detaches the view and
// commits. The order matters, since drawing and the clearing of the selection need the text
// control, which InitTextControl(nullptr) gives up.
void TextLayerEditor::OnOk()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->InTransaction()) {
        if (transform && transform->textControl) {
            // Text made of spaces and line breaks alone counts as empty. The user is told and the
            // method returns with the transaction, the transform and the panel untouched, so
            // editing simply continues.
            const QString plain = textDocument ? textDocument->toPlainText().simplified() : QString();
            if (plain.isEmpty()) {
                QWidget* parent = ImageWindowViewport();
                QMessageBox::critical(parent, QApplication::applicationName(), trFilters("Text Layer is empty"), QMessageBox::Ok);
                return;
            }
            transform->textControl->clearSelection();
            transform->rasterUpdatePending = true;
            // Replaces the collected region by one large rectangle, so the final raster is drawn
            // afresh and not just where the last edits were.
            transform->dirtyRegion = Detail::tRegion<int>();
            transform->dirtyRegion.Include(RectT<int>(0, 0, 16000, 16000));
            transform->UpdateRasterPlane();
            transform->textLayer->SetName(TextLayerName(plain));
            InitTextControl(nullptr);
        }
        ws->SendWorkSpaceChanges(WorkSpaceChangeFlags(WSC_LayerContent));
        ws->Commit();
        // The document belongs to the layer's data, not to the editor, so textDocument is just
        // cleared. Once both pointers are null, late calls to the slots return at their first
        // test.
        delete transform;
        transform = nullptr;
        textDocument = nullptr;
    }
    // The removal is requested once, however often OK, Cancel and the disconnect follow one
    // another. The flag goes up before the request, so a disconnect caused by the request returns
    // early.
    if (!removeRequested) {
        removeRequested = true;
        if (ws) ws->RequestRemove_NIG_Filter();
    }
}

// Detaches the view before the rollback, because the rollback undoes the layer that the text
// control is editing. Without an open transaction it goes straight to the removal request.
void TextLayerEditor::OnCancel()
{
    Document::WorkSpace* ws = rwWorkSpace();
    if (ws && ws->InTransaction()) {
        if (transform && transform->textControl) InitTextControl(nullptr);
        ws->Rollback();
        delete transform;
        transform = nullptr;
        textDocument = nullptr;
    }
    if (!removeRequested) {
        removeRequested = true;
        if (ws) ws->RequestRemove_NIG_Filter();
    }
}

// ---- host actions ---------------------------------------------------------------------------

bool TextLayerEditor::hasSelection() const
{
    return transform && transform->textControl && transform->textControl->textCursor().hasSelection();
}

// Tells the host which actions are possible now, and must agree with the codes in
// DoHostMenuAction: 1 undo, 2 redo, 3 select all, 4 cut, 5 copy, 6 paste, 7 erase, 8 a transform
// command, 9 accept. Codes outside 0 to 9 and an editor without a text control give false.
bool TextLayerEditor::CanDoHostMenuAction(eActionType code, const void* arg) const
{
    if (!transform || !transform->textControl || int(code) > 9 || int(code) < 0) return false;
    cTextControl* c = transform->textControl;
    switch (int(code)) {
    case 0: return true;
    case 1: return transform->isUndoAvailable();
    case 2: return transform->isRedoAvailable();
    case 3: return true;
    case 4:
    case 5:
    case 7: return c->textCursor().hasSelection();
    case 6: return c->canPaste();
    case 8: return arg && transform->dragState == 0;
    // Accepting from the host needs an edit that can be undone and some visible text, so OnOk does
    // not meet the empty-text message on this way.
    case 9: return transform->isUndoAvailable() && textDocument && !textDocument->toPlainText().simplified().isEmpty();
    default: return false;
    }
}

// Carries out the host's action; true means that the code was handled here. The conditions are
// tested again and not taken over from CanDoHostMenuAction, as a caller may skip that query.
bool TextLayerEditor::DoHostMenuAction(eActionType code, const void* arg)
{
    if (!transform || !transform->textControl || int(code) > 9 || int(code) < 0) return false;
    cTextControl* c = transform->textControl;
    // The control changes text and selection in the document alone. Setting the pending flag
    // before UpdateRasterPlane brings the layer's pixels up to date, and the caret is redrawn
    // last.
    auto render = [this] {
        transform->rasterUpdatePending = true;
        transform->UpdateRasterPlane();
        transform->RepaintCaret();
    };
    switch (int(code)) {
    case 0: return false;
    case 1: transform->undo(); return true;
    case 2: transform->redo(); return true;
    case 3: c->selectAll(); render(); return true;
    case 4: c->cut(); render(); return true;
    case 5: c->copy(); render(); return true;
    case 6: c->paste(); render(); return true;
    case 7: erase(); return true;
    case 8: {
        if (!arg || transform->dragState != 0) return false;
        // For this code arg points to an sXFromLParam. A silent one is run as a command with its
        // values; otherwise just the mode is changed. While a drag is under way neither is
        // allowed.
        const auto* p = static_cast<const sXFromLParam*>(arg);
        if (p->silent) transform->RunCommand(*p, false);
        else transform->ChangeRestrictMode(p->mode);
        // transform is tested again since the calls above may have side effects on the editor;
        // repainting the caret also needs a bound window.
        if (transform && transform->imageWindow) transform->RepaintCaret();
        return true;
    }
    case 9:
        // OnOk deletes the transform, so nothing may touch it after this call; the method returns
        // directly.
        if (transform->isUndoAvailable() && textDocument && !textDocument->toPlainText().simplified().isEmpty()) OnOk();
        return true;
    default: return false;
    }
}

// Removes the selected text through a copy of the control's cursor, which works on the same
// document. With nothing selected it does nothing, unlike a Delete key press, which would take the
// next character.
void TextLayerEditor::erase()
{
    if (!transform || !transform->textControl) return;
    QTextCursor c = transform->textControl->textCursor();
    if (!c.hasSelection()) return;
    c.removeSelectedText();
    transform->rasterUpdatePending = true;
    transform->UpdateRasterPlane();
    transform->RepaintCaret();
}

// Extends the text control's own menu by the switch between free and paragraph text. Null is
// returned without a text control, so the caller has to test the result.
QMenu* TextLayerEditor::createStandardContextMenu()
{
    if (!transform || !transform->textControl) return nullptr;
    QMenu* menu = transform->textControl->createStandardContextMenu(QPoint(0, 0));
    // The window flags are passed along because setParent without them would reset them and the
    // menu would turn from a popup into a child widget of the viewport.
    if (transform->viewport) menu->setParent(transform->viewport, menu->windowFlags());
    if (TextLayer::sDataHolder* h = transform->dataHolder) {
        menu->addSeparator();
        QAction* a = menu->addAction(paragraphMode ? trFilters("Convert to Free Text") : trFilters("Convert to Paragraph Text"));
        connect(a, &QAction::triggered, this, &TextLayerEditor::OnToggleFixedBounds);
        if (!paragraphMode) {
            // Turning free text into paragraph text needs a box. The action is enabled if both
            // stored sizes are negative or if the text's measured bounds have an area; empty free
            // text with a box of 0 by 0 leaves it disabled.
            const SizeT<int> b = h->BoundsSize();
            a->setEnabled((h->boxSize.width < 0 && h->boxSize.height < 0) || (b.width > 0 && b.height > 0));
        }
    }
    return menu;
}

// The common last step of a format change. Call it after the Raise block has closed. caret is
// false where the caret's shape cannot have changed, as for a new text colour. transform is tested
// for itself because a slot may be called without one.
void TextLayerEditor::endFormatChange(bool caret)
{
    if (!transform) return;
    if (caret) transform->RepaintCaret();
    transform->rasterUpdatePending = true;
    transform->UpdateRasterPlane();
}

// Switches between the weight in use and its counterpart, remembering the former so that unusual
// weights survive. The whole current format is written back, not just the weight, because a
// property has to be removed as well.
void TextLayerEditor::ToggleBold()
{
    if (!transform || !transform->textControl) return;
    {
        Raise raise;
        QTextCharFormat f = currentFormat();
        const int w = f.fontWeight() == 0 ? 50 : f.fontWeight();
        int next;
        // On the first press the present weight is remembered and the other side of 50 is chosen.
        // From weight 63 the presses give 50, 63, 50; from 50 they give 75, 50, 75. Any weight
        // other than the remembered one returns to it. Choosing a family or a style resets the
        // memory to -1.
        if (boldMemory < 0) {
            boldMemory = w;
            next = w > 50 ? 50 : 75;
        } else if (w == boldMemory) {
            next = w > 50 ? 50 : 75;
        } else {
            next = boldMemory;
        }
        f.setFontWeight(next);
        // A face named by its style would win over the weight.
        f.clearProperty(QTextFormat::FontStyleName);
        setCurrentCharFormat(f);
        // The style box is set by hand because ParamsToUI does nothing while formatUpdate is
        // raised.
        if (panel) ActualFontStyleUI(f);
    }
    endFormatChange(true);
}

// Works like ToggleBold but without a memory, since slant has just two states.
void TextLayerEditor::ToggleItalic()
{
    if (!transform || !transform->textControl) return;
    {
        Raise raise;
        QTextCharFormat f = currentFormat();
        f.setFontItalic(!f.fontItalic());
        f.clearProperty(QTextFormat::FontStyleName);
        setCurrentCharFormat(f);
        if (panel) ActualFontStyleUI(f);
    }
    endFormatChange(true);
}

void TextLayerEditor::on_bnUnderline_clicked()
{
    if (!transform || !transform->textControl || !ui->bnUnderline) return;
    const bool wanted = ui->bnUnderline->isChecked();
    // Without a selection an unchanged value is skipped. With a selection it is written
    // regardless, because the value read comes from the cursor alone and the selected text may be
    // mixed. The other character slots follow the same rule.
    if (!hasSelection() && fontUnderline() == wanted) return;
    {
        Raise raise;
        setFontUnderline(wanted);
    }
    endFormatChange(true);
}

// Gives the window its former tool back without taking a colour. If the window has another tool by
// now, that tool was chosen by someone else and is left alone.
void TextLayerEditor::CancelEyeDropper()
{
    DataView::ImageWindow* w = ImageWindow();
    if (!w || w->Tool() != &eyeDropper) return;
    w->SetTool(savedTool);
    savedTool = nullptr;
    if (ui->bnEyeDropper) ui->bnEyeDropper->setChecked(false);
    if (transform) {
        transform->cursorKey = -1;
        if (transform->imageWindow) transform->UpdateTransformModeByMouse();
    }
}

// ---- the panel ------------------------------------------------------------------------------

QWidget* TextLayerEditor::MakePropertyUI() const
{
    // The method is const but builds the panel on first use, so the slots are connected through a
    // cast pointer. Later calls reuse the panel and just refresh its values.
    auto* self = const_cast<TextLayerEditor*>(this);
    if (!panel) {
        panel = new QWidget;
        ui->setupUi(panel);
        QComboBox* families = ui->cbFontDB;
        families->clear();
        // Recent families go on top, above a separator, in the order of recentFonts.
        // OnResortForRecent moves items by index and depends on this layout: recent names first,
        // then the separator, then the rest. The item data tells scalable fonts, 2, from others,
        // 1.
        for (const QString& f : recentFonts)
            families->addItem(f, fontDatabase.isSmoothlyScalable(f, QString()) ? 2 : 1);
        if (!recentFonts.empty()) families->insertSeparator(families->count());
        for (const QString& f : fontDatabase.families()) {
            // A recent family is already in the upper part. Listing it twice would break the move
            // of one item between the parts and make findText ambiguous.
            if (std::find(recentFonts.begin(), recentFonts.end(), f) != recentFonts.end()) continue;
            if (fontDatabase.styles(f).isEmpty()) continue;
            families->addItem(f, fontDatabase.isSmoothlyScalable(f, QString()) ? 2 : 1);
        }
        // The style's icons; a button whose icon the style does not have shows a short label.
        const std::pair<QToolButton*, const char*> icons[] = {
            {ui->bnUpperCaps, "DocumentFilters/Text/upper_caps"},
            {ui->bnLowerCaps, "DocumentFilters/Text/lower_caps"},
            {ui->bnSmallCaps, "DocumentFilters/Text/small_caps"},
            {ui->bnSubscript, "DocumentFilters/Text/subscript"},
            {ui->bnSuperscript, "DocumentFilters/Text/superscript"},
            {ui->bnUnderline, "DocumentFilters/Text/underline"},
            {ui->bnStrikeout, "DocumentFilters/Text/strikeout"},
            {ui->bnEyeDropper, "DocumentFilters/white-eyedropper"},
            {ui->bnAntialias, "DocumentFilters/Text/text_antialias"},
            {ui->bnAlignLeft, "DocumentFilters/Text/align_left"},
            {ui->bnAlignHCenter, "DocumentFilters/Text/align_hcenter"},
            {ui->bnAlignRight, "DocumentFilters/Text/align_right"},
            {ui->bnAlignJustify, "DocumentFilters/Text/align_justify"},
            {ui->sMarginLeft, "DocumentFilters/Text/left_margin"},
            {ui->sMarginRight, "DocumentFilters/Text/right_margin"},
            {ui->sIntendFirstLine, "DocumentFilters/Text/intend_first_line"},
        };
        // Matched to the icons table by position through n, so both tables need the same length
        // and order. A new button needs an entry at the same place in each.
        const char* labels[] = {"AB", "ab", "Ab", "x\u2082", "x\u00b2", "U", "S", "\u2316", "aA", "\u2190", "\u2194",
                                "\u2192", "\u2261", "\u21e5", "\u21e4", "\u2192\u2261"};
        int n = 0;
        for (const auto& [button, prefix] : icons) {
            Style::setStyleIcon(button, prefix, "None");
            if (button->icon().isNull()) button->setText(QString::fromUtf8(labels[n]));
            ++n;
        }
        connect(ui->cbFontDB, &GUI::FontComboBox::HidePopup, self, &TextLayerEditor::OnFontDB_HidePopup);
        connect(ui->cbFontDB, QOverload<int>::of(&QComboBox::highlighted), self, &TextLayerEditor::on_cbFontDB_highlighted);
        connect(ui->cbFontDB, QOverload<int>::of(&QComboBox::activated), self, &TextLayerEditor::on_cbFontDB_activated);
        connect(ui->cbStyle, QOverload<int>::of(&QComboBox::activated), self, &TextLayerEditor::on_cbStyle_activated);
        connect(ui->eFontSize, QOverload<int>::of(&QSpinBox::valueChanged), self, &TextLayerEditor::on_eFontSize_valueChanged);
        capsGroup = new QButtonGroup(self);
        // Not exclusive, since an exclusive group would not let the user click the active button
        // off. groupValue takes over the rule of one button at most. The ids are the
        // QFont::Capitalization values and are cast directly, so they must not be renumbered.
        capsGroup->setExclusive(false);
        capsGroup->addButton(ui->bnUpperCaps, 1);
        capsGroup->addButton(ui->bnLowerCaps, 2);
        capsGroup->addButton(ui->bnSmallCaps, 4);
        connect(capsGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), self,
                &TextLayerEditor::OnTextTransform_Clicked);
        vertGroup = new QButtonGroup(self);
        vertGroup->setExclusive(false);
        // The ids are QTextCharFormat's values: 1 superscript, 2 subscript, and 0 for neither,
        // which groupValue returns when the button is switched off.
        vertGroup->addButton(ui->bnSubscript, 2);
        vertGroup->addButton(ui->bnSuperscript, 1);
        connect(vertGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), self,
                &TextLayerEditor::OnTextVerticalAlign_Clicked);
        alignGroup = new QButtonGroup(self);
        // Exclusive because a paragraph has some alignment at any time. The ids are the
        // Qt::Alignment flags, which is why they run 1, 4, 2, 8 in button order.
        alignGroup->setExclusive(true);
        alignGroup->addButton(ui->bnAlignLeft, 1);
        alignGroup->addButton(ui->bnAlignHCenter, 4);
        alignGroup->addButton(ui->bnAlignRight, 2);
        alignGroup->addButton(ui->bnAlignJustify, 8);
        connect(alignGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), self,
                &TextLayerEditor::OnTextHorizontalAlign_Clicked);
        connect(ui->bnUnderline, &QToolButton::clicked, self, &TextLayerEditor::on_bnUnderline_clicked);
        connect(ui->bnStrikeout, &QToolButton::clicked, self, &TextLayerEditor::on_bnStrikeout_clicked);
        ui->bnFontColor->setColor(DataStorage::ColorExchange(QColor(Qt::white)));
        ui->bnFontColor->setWorkSpace(WorkSpace());
        connect(ui->bnFontColor, &GUI::ColorWidget::colorChanged, self, &TextLayerEditor::on_bnFontColor_colorChanged);
        // Queued: the pick gives the window its tool back, which must not happen inside the
        // dropper's own press handling.
        Nemro::registerGeometryMetaTypes();
        qRegisterMetaType<DataStorage::ColorExchange>("Nemro::DataStorage::ColorExchange");
        connect(&self->eyeDropper, &DataView::EyeDropperTool::mousePress, self, &TextLayerEditor::OnEyeDropperPick,
                Qt::QueuedConnection);
        connect(ui->bnEyeDropper, &QToolButton::clicked, self, &TextLayerEditor::OnEyeDropper);
        connect(ui->bnAntialias, &QToolButton::clicked, self, &TextLayerEditor::on_bnAntialias_clicked);
        connect(ui->sbMarginLeft, QOverload<int>::of(&QSpinBox::valueChanged), self,
                &TextLayerEditor::on_sbMarginLeft_valueChanged);
        connect(ui->sbMarginRight, QOverload<int>::of(&QSpinBox::valueChanged), self,
                &TextLayerEditor::on_sbMarginRight_valueChanged);
        connect(ui->sbIntendFirstLine, QOverload<int>::of(&QSpinBox::valueChanged), self,
                &TextLayerEditor::on_sbIntendFirstLine_valueChanged);
        connect(ui->buttonBox, &QDialogButtonBox::accepted, self, &TextLayerEditor::OnOk);
        connect(ui->buttonBox, &QDialogButtonBox::rejected, self, &TextLayerEditor::OnCancel);
    }
    // Runs on later calls too, so an existing panel shows the formats at the present cursor.
    // Before a view is bound there is no text control and the boxes keep their initial values.
    if (transform && transform->textControl) {
        const QTextCharFormat f = currentFormat();
        const QTextBlockFormat b = transform->textControl->textCursor().blockFormat();
        ParamsToUI(&f, &b);
    }
    return panel;
}

// Shows formats in the panel without changing the text. Either pointer may be null, and that half
// of the panel is then left alone. Spin boxes, combo boxes and the colour well are filled with
// their signals blocked, as their change signals would write the shown values back into the text.
void TextLayerEditor::ParamsToUI(const QTextCharFormat* cf, const QTextBlockFormat* bf) const
{
    if (formatUpdate > 0 || !panel) return;
    if (cf) {
        // Remembered for OnSyncCharFormat, which gives it to an empty paragraph that has no
        // characters to take a format from.
        lastAppliedCharFormat = *cf;
        {
            const QSignalBlocker block(ui->cbFontDB);
            // A family that is not in the list gives index -1 and leaves the box without a current
            // entry. The style list must be refilled for the family before ActualFontStyleUI can
            // find the face in it.
            ui->cbFontDB->setCurrentIndex(ui->cbFontDB->findText(cf->fontFamily(), Qt::MatchExactly));
            FillFontStyle(cf->fontFamily());
            ActualFontStyleUI(*cf);
        }
        {
            const QSignalBlocker block(ui->eFontSize);
            ui->eFontSize->setValue(int(cf->fontPointSize()));
        }
        {
            const QSignalBlocker block(ui->bnFontColor);
            ui->bnFontColor->setColor(DataStorage::ColorExchange(cf->foreground().color()));
        }
        // Antialiasing is read from the control because it applies to the text as a whole and not
        // to single characters. No blocker is needed: setChecked does not emit clicked, the one
        // signal connected.
        if (transform && transform->textControl) ui->bnAntialias->setChecked(transform->textControl->antialiased);
        const int caps = int(cf->fontCapitalization());
        const int vert = int(cf->verticalAlignment());
        const std::pair<QToolButton*, bool> states[] = {
            {ui->bnUpperCaps, caps == 1}, {ui->bnLowerCaps, caps == 2},     {ui->bnSmallCaps, caps == 4},
            {ui->bnSubscript, vert == 2}, {ui->bnSuperscript, vert == 1},   {ui->bnUnderline, cf->fontUnderline()},
            {ui->bnStrikeout, cf->fontStrikeOut()}};
        for (const auto& s : states) {
            const QSignalBlocker block(s.first);
            s.first->setChecked(s.second);
        }
    }
    if (bf) {
        int a = int(bf->alignment());
        if (a == 0) a = 1;
        // The alignment is a set of flags, so bits are tested and not the whole value; extra flags
        // do not disturb the choice, and left wins if several bits are set.
        QToolButton* on = (a & 1) ? ui->bnAlignLeft : (a & 4) ? ui->bnAlignHCenter : (a & 2) ? ui->bnAlignRight
                                                  : (a & 8) ? ui->bnAlignJustify : nullptr;
        if (alignGroup) {
            // An exclusive group refuses to uncheck its checked button, so the rule is lifted
            // while the states are written. This also allows the case in which no button matches.
            alignGroup->setExclusive(false);
            for (QAbstractButton* b : alignGroup->buttons()) b->setChecked(b == on);
            alignGroup->setExclusive(true);
        }
        const std::pair<QSpinBox*, double> boxes[] = {
            {ui->sbMarginLeft, bf->leftMargin()}, {ui->sbMarginRight, bf->rightMargin()}, {ui->sbIntendFirstLine, bf->textIndent()}};
        for (const auto& b : boxes) {
            const QSignalBlocker block(b.first);
            // The box shows whole pixels: a margin of 12.7 appears as 12, and the text keeps 12.7
            // because the signal is blocked.
            b.first->setValue(int(b.second));
        }
    }
}

namespace {
// Item data of the style list: the weight * 2 + slanted as the key, the face's style name beside it.
constexpr int kStyleNameRole = Qt::UserRole + 1;
}  // namespace

// Rebuilds the style list for a family. It leaves the selection to the caller, which follows up
// with ActualFontStyleUI or restores an index.
void TextLayerEditor::FillFontStyle(const QString& family) const
{
    if (!ui->cbStyle) return;
    const QSignalBlocker block(ui->cbStyle);
    ui->cbStyle->clear();
    const QStringList styles = fontDatabase.styles(family);
    if (styles.isEmpty()) {
        // A family unknown to the database gets a single entry with key 100, that is weight 50 and
        // upright. It has no style name in the second role, so choosing it clears the name from
        // the format.
        ui->cbStyle->addItem(trUi("Normal"), 100u);
    } else {
        // Every face under its own style name: faces of one weight and slant (Book, Condensed,
        // Oblique) are different faces. The font database gives them in no useful order: the
        // list goes from the lightest weight to the heaviest, each upright face before the
        // slanted ones of its weight, and among faces of one weight and slant the plain one
        // (the shortest name: Book before Condensed) first.
        struct Face {
            QString name;
            unsigned key;
        };
        std::vector<Face> faces;
        for (const QString& st : styles) {
            if (std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.name == st; })) continue;
            // The size is needed by the call but has no effect on the list, as just weight and
            // slant are read. Weight 50 upright gives key 100, its italic 101, and weight 75
            // upright gives 150; the doubling leaves the lowest bit free for the slant.
            const QFont face = fontDatabase.font(family, st, 12);
            faces.push_back({st, unsigned(face.weight() * 2 + (face.style() != QFont::StyleNormal ? 1 : 0))});
        }
        std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
            if (a.key != b.key) return a.key < b.key;
            if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
            return a.name < b.name;
        });
        for (const Face& f : faces) {
            ui->cbStyle->addItem(f.name, f.key);
            ui->cbStyle->setItemData(ui->cbStyle->count() - 1, f.name, kStyleNameRole);
        }
    }
    // The popup shows the full list without scrolling; the lower limit of 1 covers an empty list.
    ui->cbStyle->setMaxVisibleItems(std::max(1, ui->cbStyle->count()));
}

// Selects the entry of the style list that fits a format. The list must already hold the styles of
// the format's family.
void TextLayerEditor::ActualFontStyleUI(const QTextCharFormat& f) const
{
    if (!ui->cbStyle) return;
    const int w = f.fontWeight() == 0 ? 50 : f.fontWeight();
    const bool i = f.fontItalic();
    // The face named in the format, else the face the font resolves to, else weight and slant.
    QString name = f.fontStyleName().toString();
    // The weight is filled in on a copy, so the font is resolved with weight 50 where the format
    // has none while the caller's format stays as it is.
    if (name.isEmpty()) {
        QTextCharFormat g = f;
        g.setFontWeight(w);
        name = QFontInfo(g.font()).styleName();
    }
    int found = name.isEmpty() ? -1 : ui->cbStyle->findData(name, kStyleNameRole);
    // Runs just if no name matched, and takes the first entry with the same weight and slant. For
    // weight 75 and italic it looks for key 151. With no match found stays -1 and the box shows no
    // style.
    for (int k = 0; found < 0 && k < ui->cbStyle->count(); ++k) {
        const unsigned key = ui->cbStyle->itemData(k).toUInt();
        if (int(key / 2) == w && bool(key % 2) == i) found = k;
    }
    const QSignalBlocker block(ui->cbStyle);
    ui->cbStyle->setCurrentIndex(found);
}

void TextLayerEditor::Retranslate()
{
    if (!panel) return;
    ui->retranslateUi(panel);
    const QSignalBlocker block(ui->cbStyle);
    // The index is kept across the refill because the order of the faces depends on the font
    // database and not on the language. Signals stay blocked, so the refill does not alter the
    // text.
    const int i = ui->cbStyle->currentIndex();
    FillFontStyle(fontFamily());
    ui->cbStyle->setCurrentIndex(i);
}

QString TextLayerEditor::fontFamily() const { return currentFormat().fontFamily(); }

// ---- formats --------------------------------------------------------------------------------

void TextLayerEditor::ValidateFormat(QTextCharFormat& f) const
{
    // Makes sure that a format names exactly one family, since the panel compares and looks up
    // families by name. A format without the property takes the family its font gets when resolved
    // against the application font.
    if (!f.hasProperty(QTextFormat::FontFamily)) f.setFontFamily(f.font().resolve(QApplication::font()).family());
    const QString family = f.fontFamily();
    if (family.contains(QLatin1Char(','))) {
        // A list such as "Foo,Bar" is cut down to "Foo". If nothing remains, as with a lone comma,
        // the family is dropped and resolved anew from the application font.
        const QStringList parts = family.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!parts.isEmpty()) f.setFontFamily(parts.first());
        else {
            QTextCharFormat bare = f;
            bare.clearProperty(QTextFormat::FontFamily);
            f.setFontFamily(bare.font().resolve(QApplication::font()).family());
        }
    }
}

// The format at the cursor with a single valid family. Without a text control it is an empty
// format plus the application's family, so the getters below can be called at any time.
QTextCharFormat TextLayerEditor::currentFormat() const
{
    QTextCharFormat f;
    if (transform && transform->textControl) f = transform->textControl->currentCharFormat();
    ValidateFormat(f);
    return f;
}

int TextLayerEditor::fontWeight() const
{
    const int w = currentFormat().fontWeight();
    return w == 0 ? 50 : w;
}
bool TextLayerEditor::fontItalic() const { return currentFormat().fontItalic(); }
float TextLayerEditor::fontPointSize() const { return float(currentFormat().fontPointSize()); }
QColor TextLayerEditor::textColor() const { return currentFormat().foreground().color(); }
QFont::Capitalization TextLayerEditor::fontCapitalization() const { return currentFormat().fontCapitalization(); }
QTextCharFormat::VerticalAlignment TextLayerEditor::verticalAlignment() const { return currentFormat().verticalAlignment(); }
bool TextLayerEditor::fontUnderline() const { return currentFormat().fontUnderline(); }
bool TextLayerEditor::fontStrikeOut() const { return currentFormat().fontStrikeOut(); }

namespace {
QTextBlockFormat blockAt(const TextTransformTLE* t)
{
    // Falls back to an empty block format, so the paragraph getters report left, zero margins and
    // no indent when no text control is bound.
    return t && t->textControl ? t->textControl->textCursor().blockFormat() : QTextBlockFormat();
}
}  // namespace

int TextLayerEditor::alignment() const
{
    const int a = int(blockAt(transform).alignment());
    return a == 0 ? 1 : a;
}
float TextLayerEditor::leftMargin() const { return float(blockAt(transform).leftMargin()); }
float TextLayerEditor::rightMargin() const { return float(blockAt(transform).rightMargin()); }
float TextLayerEditor::textIndent() const { return float(blockAt(transform).textIndent()); }

// Used for an empty paragraph, where there is no character to format: the paragraph's own
// character format and the control's typing format are both set, so text typed next has the new
// look. The caller must have checked transform and textControl.
void TextLayerEditor::setCurrentBlockCharFormat(const QTextCharFormat& f)
{
    cTextControl* c = transform->textControl;
    QTextCursor cur = c->textCursor();
    cur.beginEditBlock();
    cur.setBlockCharFormat(f);
    cur.endEditBlock();
    c->setTextCursor(cur);
    c->setCurrentCharFormat(f);
    HackLayout();
}

// Like setCurrentBlockCharFormat, but changes just the properties present in f and keeps the
// paragraph's others. It has the same precondition.
void TextLayerEditor::mergeCurrentBlockCharFormat(const QTextCharFormat& f)
{
    cTextControl* c = transform->textControl;
    QTextCursor cur = c->textCursor();
    cur.beginEditBlock();
    cur.mergeBlockCharFormat(f);
    cur.endEditBlock();
    c->setTextCursor(cur);
    c->mergeCurrentCharFormat(f);
    HackLayout();
}

// Replaces the whole character format, which is the way to remove a property such as the style
// name. The target is the empty paragraph, the selection, or else the word at the cursor together
// with the typing format.
void TextLayerEditor::setCurrentCharFormat(const QTextCharFormat& f)
{
    if (!transform || !transform->textControl) return;
    cTextControl* c = transform->textControl;
    QTextCursor cur = c->textCursor();
    if (emptyParagraphStart(cur) && !cur.hasSelection()) {
        setCurrentBlockCharFormat(f);
        return;
    }
    if (cur.hasSelection()) {
        c->setCurrentCharFormat(f);
    } else {
        // The word is selected on a copy, so the user's caret and selection do not move. Between
        // words nothing is selected and just the format for further typing changes.
        QTextCursor word = cur;
        word.beginEditBlock();
        word.select(QTextCursor::WordUnderCursor);
        if (word.hasSelection()) word.setCharFormat(f);
        word.endEditBlock();
        c->setCurrentCharFormat(f);
    }
    HackLayout();
}

// Picks its target as setCurrentCharFormat does, but writes just the properties in f. In a
// selection with several sizes, a new colour leaves the sizes as they were.
void TextLayerEditor::mergeCurrentCharFormat(const QTextCharFormat& f)
{
    if (!transform || !transform->textControl) return;
    cTextControl* c = transform->textControl;
    QTextCursor cur = c->textCursor();
    if (emptyParagraphStart(cur) && !cur.hasSelection()) {
        mergeCurrentBlockCharFormat(f);
        return;
    }
    if (cur.hasSelection()) {
        c->mergeCurrentCharFormat(f);
    } else {
        QTextCursor word = cur;
        word.beginEditBlock();
        word.select(QTextCursor::WordUnderCursor);
        if (word.hasSelection()) word.mergeCharFormat(f);
        word.endEditBlock();
        c->mergeCurrentCharFormat(f);
    }
    HackLayout();
}

// Applies paragraph properties. With whole set and nothing selected they go to every paragraph of
// the document; with a selection, to the paragraphs it touches; otherwise to the cursor's own
// paragraph.
void TextLayerEditor::mergeCurrentBlockFormat(const QTextBlockFormat& f, bool whole)
{
    if (!transform || !transform->textControl || !textDocument) return;
    cTextControl* c = transform->textControl;
    QTextCursor cur = c->textCursor();
    if (whole && !cur.hasSelection()) {
        // A cursor of its own does the selecting, so the user's caret stays in place and no
        // selection appears in the view. The edit block makes the change a single undo step.
        QTextCursor all(textDocument);
        all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(f);
        all.endEditBlock();
    } else {
        cur.beginEditBlock();
        cur.mergeBlockFormat(f);
        cur.endEditBlock();
        c->setTextCursor(cur);
    }
}

// Makes the layout look again at an empty paragraph after its format has changed, so that the line
// and the caret take the new height. The page width is changed by one and put back: 300 goes to
// 301 and returns to 300, leaving the document's size as it was. Paragraphs with text need no such
// push.
void TextLayerEditor::HackLayout()
{
    if (!transform || !transform->textControl || !textDocument) return;
    const QTextCursor cur = transform->textControl->textCursor();
    if (cur.atBlockStart() && cur.block().length() <= 1) {
        const QSizeF page = textDocument->pageSize();
        textDocument->setPageSize(QSizeF(page.width() + 1, page.height()));
        textDocument->setPageSize(page);
    }
}

namespace {
QTextCharFormat one(QTextFormat::Property p, const QVariant& v)
{
    // A format holding a single property, so that merging it changes that property and no other.
    QTextCharFormat f;
    f.setProperty(p, v);
    return f;
}
QTextBlockFormat oneBlock(QTextFormat::Property p, const QVariant& v)
{
    QTextBlockFormat f;
    f.setProperty(p, v);
    return f;
}
}  // namespace

void TextLayerEditor::setFontFamily(const QString& family)
{
    // The face of the old family is not one of the new family's: weight and slant choose it.
    QTextCharFormat f = one(QTextFormat::FontFamily, family);
    // A merge can set properties but not remove them, so the old style name is overwritten with an
    // empty one and not cleared as in ToggleBold.
    f.setProperty(QTextFormat::FontStyleName, QString());
    mergeCurrentCharFormat(f);
}
void TextLayerEditor::setFontPointSize(float size) { mergeCurrentCharFormat(one(QTextFormat::FontPointSize, double(size))); }
void TextLayerEditor::setTextColor(const QColor& c) { mergeCurrentCharFormat(one(QTextFormat::ForegroundBrush, QBrush(c))); }
void TextLayerEditor::setFontCapitalization(QFont::Capitalization c)
{
    mergeCurrentCharFormat(one(QTextFormat::FontCapitalization, int(c)));
}
void TextLayerEditor::setVerticalAlignment(QTextCharFormat::VerticalAlignment a)
{
    mergeCurrentCharFormat(one(QTextFormat::TextVerticalAlignment, int(a)));
}
void TextLayerEditor::setFontUnderline(bool on)
{
    mergeCurrentCharFormat(one(QTextFormat::TextUnderlineStyle,
                               int(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline)));
}
void TextLayerEditor::setFontStrikeout(bool on) { mergeCurrentCharFormat(one(QTextFormat::FontStrikeOut, on)); }
// Alignment, margins and indent pass true for whole: without a selection they apply to the entire
// text and not just to the paragraph with the cursor.
void TextLayerEditor::setAlignment(int a) { mergeCurrentBlockFormat(oneBlock(QTextFormat::BlockAlignment, a), true); }
void TextLayerEditor::setLeftMargin(float v) { mergeCurrentBlockFormat(oneBlock(QTextFormat::BlockLeftMargin, double(v)), true); }
void TextLayerEditor::setRightMargin(float v) { mergeCurrentBlockFormat(oneBlock(QTextFormat::BlockRightMargin, double(v)), true); }
void TextLayerEditor::setTextIndent(float v) { mergeCurrentBlockFormat(oneBlock(QTextFormat::TextIndent, double(v)), true); }

// ---- the panel's slots ----------------------------------------------------------------------

void TextLayerEditor::on_cbFontDB_highlighted(int i)
{
    // Called while the user moves through the open font list. Each new entry restarts the 300 ms
    // timer, so running quickly down the list previews just the font on which the user rests.
    if (i < 0 || !ui->cbFontDB) return;
    const QString t = ui->cbFontDB->itemText(i);
    if (t.isEmpty()) return;
    // The first highlighted entry of a session is kept as the family to return to; later ones
    // change just familyToPreview.
    if (familyBeforePreview.isEmpty()) familyBeforePreview = t;
    familyToPreview = t;
    if (previewTimerId >= 0) killTimer(previewTimerId);
    previewTimerId = startTimer(300);
}

void TextLayerEditor::timerEvent(QTimerEvent* e)
{
    // The timer repeats by itself; _ApplyFamily stops it first thing, which makes it fire once per
    // start.
    if (e->timerId() != previewTimerId) return;
    popupClosed = false;
    _ApplyFamily(familyToPreview);
}

// The popup may close with or without a choice, and this slot cannot tell which. It therefore
// schedules a return to the first highlighted family; if a choice was made, on_cbFontDB_activated
// calls _ApplyFamily, which stops that timer and applies the chosen family.
void TextLayerEditor::OnFontDB_HidePopup()
{
    if (previewTimerId >= 0) killTimer(previewTimerId);
    previewTimerId = -1;
    popupClosed = true;
    if (!familyBeforePreview.isEmpty()) {
        // Nothing has to be undone when the last highlighted family is the first one again.
        if (familyBeforePreview != familyToPreview) {
            familyToPreview = familyBeforePreview;
            previewTimerId = startTimer(300);
        }
        familyBeforePreview.clear();
    }
}

void TextLayerEditor::on_cbFontDB_activated(int i)
{
    if (i < 0 || !ui->cbFontDB) return;
    // The remembered weight belonged to the former font, so the next bold toggle starts afresh.
    boldMemory = -1;
    const QString t = ui->cbFontDB->itemText(i);
    if (t.isEmpty()) return;
    // Marks the family as recent if it was picked from the popup; entry 0 is at the top already.
    // The reordering waits for the event loop because it removes and inserts items, which should
    // not happen while the combo box is still delivering its own signal.
    if (i != 0 && popupClosed) {
        resortIndex = i;
        popupClosed = false;
        QTimer::singleShot(0, this, &TextLayerEditor::OnResortForRecent);
    }
    familyBeforePreview.clear();
    _ApplyFamily(t);
}

// Shared by the preview, the return from a preview and the final choice. The pending timer is
// stopped before any early return, so an older preview cannot overwrite this family later.
void TextLayerEditor::_ApplyFamily(const QString& t)
{
    if (previewTimerId >= 0) killTimer(previewTimerId);
    previewTimerId = -1;
    if (t.isEmpty() || !transform || !transform->textControl) return;
    if (!hasSelection() && fontFamily().compare(t, Qt::CaseInsensitive) == 0) return;
    {
        Raise raise;
        setFontFamily(t);
        // The style list is refilled directly, since the raised counter stops ParamsToUI from
        // doing it.
        FillFontStyle(t);
        ActualFontStyleUI(currentFormat());
    }
    endFormatChange(true);
}

// Moves the chosen family to the front of both recentFonts and the box, which must stay in step.
// resortIndex is -1 when no move is waiting. Signals are blocked because the removal and insertion
// change the current index.
void TextLayerEditor::OnResortForRecent()
{
    QComboBox* c = ui->cbFontDB;
    if (!c || resortIndex == -1) return;
    const QSignalBlocker block(c);
    const QString t = c->itemText(resortIndex);
    if (t.isEmpty()) {
        resortIndex = -1;
        return;
    }
    // Text and data are read before the item is removed, since the index names another entry
    // afterwards.
    const QVariant d = c->itemData(resortIndex);
    auto it = std::find(recentFonts.begin(), recentFonts.end(), t);
    c->removeItem(resortIndex);
    if (it != recentFonts.end()) {
        // The family was recent already: the rotation brings it to the front and shifts those
        // before it by one. From A, B, C the choice of C gives C, A, B.
        std::rotate(recentFonts.begin(), it, it + 1);
        c->insertItem(0, t, d);
    } else {
        recentFonts.push_back(t);
        std::rotate(recentFonts.begin(), recentFonts.end() - 1, recentFonts.end());
        // The first recent font also brings the separator. It is inserted at 0 before the name, so
        // the name ends up above it.
        if (recentFonts.size() == 1) c->insertSeparator(0);
        c->insertItem(0, t, d);
        // The list is kept to ten in use: the eleventh family, at index 10, leaves the recent
        // part. Once it is removed the separator stands at index 10, so the ordinary families
        // start at 11.
        if (recentFonts.size() == 11) {
            const QString t2 = c->itemText(10);
            const QVariant d2 = c->itemData(10);
            c->removeItem(10);
            recentFonts.pop_back();
            // Puts the family back at its alphabetical place, before the first name that sorts
            // after it, or at the end if there is none.
            int at = c->count();
            for (int k = 11; k < c->count(); ++k)
                if (c->itemText(k) > t2) {
                    at = k;
                    break;
                }
            c->insertItem(at, t2, d2);
        }
    }
    c->setCurrentIndex(0);
    resortIndex = -1;
}

// Applies the chosen face by name, weight and slant together. The key is taken apart again here:
// 151 gives weight 75 and italic.
void TextLayerEditor::on_cbStyle_activated(int i)
{
    if (i < 0 || !transform || !transform->textControl) return;
    boldMemory = -1;
    const unsigned k = ui->cbStyle->itemData(i).toUInt();
    const QString face = ui->cbStyle->itemData(i, kStyleNameRole).toString();
    const int w = int(k / 2);
    const bool italic = (k % 2) != 0;
    const bool sel = hasSelection();
    const QTextCharFormat now = currentFormat();
    // Each part counts as changed if it differs from the cursor's format or if there is a
    // selection, which may hold other faces. With no part changed the text is left alone and no
    // undo step is made.
    const bool writeFace = face != now.fontStyleName().toString() || sel;
    const bool writeWeight = w != fontWeight() || sel;
    const bool writeItalic = italic != fontItalic() || sel;
    if (!writeFace && !writeWeight && !writeItalic) return;
    {
        Raise raise;
        QTextCharFormat f = now;
        f.setFontWeight(w);
        f.setFontItalic(italic);
        // Starts from the full current format and replaces it as a whole, because a fallback entry
        // without a face name needs the old name removed, or the old face would still win.
        if (face.isEmpty()) f.clearProperty(QTextFormat::FontStyleName);
        else f.setFontStyleName(face);
        setCurrentCharFormat(f);
    }
    endFormatChange(true);
}

void TextLayerEditor::on_eFontSize_valueChanged(int v)
{
    if (v < ui->eFontSize->minimum()) {
        // Setting the value emits valueChanged again, so the corrected size arrives through a
        // second call and this one can stop.
        ui->eFontSize->setValue(ui->eFontSize->minimum());
        return;
    }
    if (!transform || !transform->textControl) return;
    // The size is compared as a float: text at 12.5 differs from a box value of 12, so choosing 12
    // does change it.
    if (!hasSelection() && fontPointSize() == float(v)) return;
    {
        Raise raise;
        setFontPointSize(float(v));
    }
    endFormatChange(true);
}

// A pick from the image takes the same way as a change in the colour well; the position is not
// needed.
void TextLayerEditor::OnEyeDropperPick(DataStorage::ColorExchange c, IPoint) { on_bnFontColor_colorChanged(c); }

namespace {

// A picked colour as the text's colour, which holds the document's own RGB values: a colour with
// a profile (a pick from the image or another well) is converted into the document's profile,
// so a pick of the document's (20, 200, 40) stays (20, 200, 40) in any RGB document; a colour
// without one is taken as the document's values already.
QColor documentColour(const DataStorage::ColorExchange& value, const Document::WorkSpace* ws)
{
    const Document::DocumentData* doc = ws ? ws->Document().get() : nullptr;
    // Without a document or profile, or if either side is not RGB, the colour is converted to
    // QColor with no target profile.
    if (!doc || !value.profile || value.colorSpace != DataStorage::ColorSpaceRGB ||
        doc->ChannelSet().incompleteColorSpace() != DataStorage::ColorSpaceRGB)
        return value.GetQColor();
    return value.GetQColor(doc->Profile());
}

}  // namespace

// Receives colours from the well and from the eyedropper. It first ends a running pick and then
// colours the text; the first part also happens without a text control, so the window does not
// keep the dropper.
void TextLayerEditor::on_bnFontColor_colorChanged(DataStorage::ColorExchange value)
{
    const QColor c = documentColour(value, WorkSpace());
    DataView::ImageWindow* w = ImageWindow();
    if (w && w->Tool() == &eyeDropper) {
        w->SetTool(savedTool);
        savedTool = nullptr;
        if (ui->bnEyeDropper) ui->bnEyeDropper->setChecked(false);
        if (ui->bnFontColor) {
            // Blocked because the well emits colorChanged, which leads back to this slot. The well
            // gets the colour as picked, with its profile, while the text gets the converted one.
            const QSignalBlocker block(ui->bnFontColor);
            ui->bnFontColor->setColor(value);
        }
        if (transform) {
            transform->cursorKey = -1;
            if (transform->imageWindow) transform->UpdateTransformModeByMouse();
        }
    }
    if (!transform || !transform->textControl) return;
    const QColor now = textColor();
    // Red, green and blue are compared and alpha is not, so a change in alpha alone is not applied
    // unless text is selected.
    if (!hasSelection() && now.red() == c.red() && now.green() == c.green() && now.blue() == c.blue()) return;
    {
        Raise raise;
        setTextColor(c);
    }
    endFormatChange(false);
}

// By the time of the click the button has its new state, so checked means start a pick and
// unchecked means give it up. The test of the window's tool keeps savedTool from being overwritten
// by the dropper itself.
void TextLayerEditor::OnEyeDropper()
{
    DataView::ImageWindow* w = ImageWindow();
    if (!w || !ui->bnEyeDropper) return;
    if (ui->bnEyeDropper->isChecked() && w->Tool() != &eyeDropper) {
        savedTool = w->Tool();
        // The workspace's active pyramid, in image coordinates.
        if (const Document::WorkSpace* ws = WorkSpace()) eyeDropper.SetDataSource(ws->SG_ActivePyramid());
        w->SetTool(&eyeDropper);
    } else if (!ui->bnEyeDropper->isChecked() && w->Tool() == &eyeDropper) {
        w->SetTool(savedTool);
        savedTool = nullptr;
    }
}

namespace {
// Leaves at most the clicked button of a non-exclusive group on; its id, or 0 when it is off.
int groupValue(QObject* sender, QAbstractButton* b)
{
    // Works just when called from a slot of the group's signal, as the group is found through
    // sender(). The result -1 means that there is no group or button, and the callers stop on it.
    auto* g = qobject_cast<QButtonGroup*>(sender);
    if (!g || !b) return -1;
    // Switching the others off with setChecked emits no clicked signal, so the slot is not entered
    // again. With upper caps on, a click on lower caps leaves lower caps alone and returns 2; a
    // second click on it returns 0.
    if (b->isChecked())
        for (QAbstractButton* o : g->buttons())
            if (o != b && o->isChecked()) o->setChecked(false);
    return b->isChecked() ? g->id(b) : 0;
}
}  // namespace

void TextLayerEditor::OnTextTransform_Clicked(QAbstractButton* b)
{
    const int v = groupValue(sender(), b);
    if (v < 0 || !transform || !transform->textControl) return;
    // v is the capitalization itself, 0 being mixed case, so it can be compared with the current
    // one and cast without a table.
    if (!hasSelection() && int(fontCapitalization()) == v) return;
    {
        Raise raise;
        setFontCapitalization(QFont::Capitalization(v));
    }
    endFormatChange(true);
}

void TextLayerEditor::OnTextVerticalAlign_Clicked(QAbstractButton* b)
{
    const int v = groupValue(sender(), b);
    if (v < 0 || !transform || !transform->textControl) return;
    // As with the capitals, v is the format's own value; 0 puts the text back on the normal line.
    if (!hasSelection() && int(verticalAlignment()) == v) return;
    {
        Raise raise;
        setVerticalAlignment(QTextCharFormat::VerticalAlignment(v));
    }
    endFormatChange(true);
}

void TextLayerEditor::OnTextHorizontalAlign_Clicked(QAbstractButton* b)
{
    auto* g = qobject_cast<QButtonGroup*>(sender());
    if (!g || !b || !transform || !transform->textControl) return;
    const int id = g->id(b);
    // Skipped even with a selection, unlike the character slots: the alignment of the cursor's
    // paragraph decides.
    if (id == alignment()) return;
    // Free text has no box to align in, so choosing an alignment also calls toggleFixedBounds, as
    // the context menu's conversion does. The alignment is set first, and both steps share one
    // Raise so that the panel is not refreshed between them.
    if (!paragraphMode) {
        {
            Raise raise;
            setAlignment(id);
            transform->toggleFixedBounds();
        }
        transform->RepaintCaret();
        return;
    }
    {
        Raise raise;
        setAlignment(id);
    }
    endFormatChange(true);
}

void TextLayerEditor::on_bnAntialias_clicked()
{
    if (!transform || !transform->textControl) return;
    const bool on = ui->bnAntialias->isChecked();
    // Antialiasing belongs to the whole text, so the comparison holds whether or not something is
    // selected.
    if (transform->textControl->antialiased == on) return;
    {
        Raise raise;
        transform->setAntialias(on);
    }
    endFormatChange(true);
}

void TextLayerEditor::on_bnStrikeout_clicked()
{
    if (!transform || !transform->textControl) return;
    const bool on = ui->bnStrikeout->isChecked();
    if (!hasSelection() && fontStrikeOut() == on) return;
    {
        Raise raise;
        setFontStrikeout(on);
    }
    endFormatChange(true);
}

namespace {
// Pulls a value outside the box's range to the nearer limit; true when it did.
bool clampBox(QSpinBox* box, int v)
{
    // When true is returned, setValue has already sent the corrected number through the same slot,
    // so the caller must stop or the value would be handled twice. With a range of 0 to 99, a
    // value of 120 becomes 99.
    if (v >= box->minimum() && v <= box->maximum()) return false;
    box->setValue(std::clamp(v, box->minimum(), box->maximum()));
    return true;
}
}  // namespace

void TextLayerEditor::on_sbMarginLeft_valueChanged(int v)
{
    // clampBox comes first so that the range is kept even with no text control bound. An unchanged
    // margin is skipped whether or not text is selected, since paragraph values are compared at
    // the cursor.
    if (clampBox(ui->sbMarginLeft, v) || !transform || !transform->textControl || leftMargin() == float(v)) return;
    {
        Raise raise;
        setLeftMargin(float(v));
    }
    endFormatChange(true);
}

void TextLayerEditor::on_sbMarginRight_valueChanged(int v)
{
    if (clampBox(ui->sbMarginRight, v) || !transform || !transform->textControl || rightMargin() == float(v)) return;
    {
        Raise raise;
        setRightMargin(float(v));
    }
    endFormatChange(true);
}

void TextLayerEditor::on_sbIntendFirstLine_valueChanged(int v)
{
    // The indent follows the margin slots: range first, then the comparison with the cursor's
    // paragraph.
    if (clampBox(ui->sbIntendFirstLine, v) || !transform || !transform->textControl || textIndent() == float(v)) return;
    {
        Raise raise;
        setTextIndent(float(v));
    }
    endFormatChange(true);
}

// Target of the menu entry that converts between free and paragraph text. The conversion can alter
// formats, so the counter is raised to keep the panel from following the steps in between.
void TextLayerEditor::OnToggleFixedBounds()
{
    if (!transform) return;
    {
        Raise raise;
        transform->toggleFixedBounds();
    }
    transform->RepaintCaret();
}

// ---- following the cursor -------------------------------------------------------------------

void TextLayerEditor::OnCurrentCharFormatChanged(const QTextCharFormat& format)
{
    // A change made by OnSyncCharFormat itself is ignored, as that method updates the panel and
    // emits the signal on its own.
    if (formatSync > 0) return;
    QTextCharFormat f = format;
    ValidateFormat(f);
    if (formatUpdate == 0) {
        // In an empty paragraph the reported format may have lost what the user chose, for example
        // after the last character was deleted. The repair is put off to the event loop, because
        // writing a format inside the control's own change signal would interfere with it.
        if (transform && transform->textControl && emptyParagraphStart(transform->textControl->textCursor())) {
            QTimer::singleShot(0, this, &TextLayerEditor::OnSyncCharFormat);
            return;
        }
        ParamsToUI(&f, nullptr);
        emit currentCharFormatChanged(f);
    } else {
        // The editor is writing this format itself: it is remembered as the one to restore in an
        // empty paragraph, and the panel is left to the slot that made the change.
        lastAppliedCharFormat = f;
        emit currentCharFormatChanged(f);
    }
}

// Gives an empty paragraph the last format shown or applied, so typing goes on in the same look,
// and then refreshes the panel. As it runs later than the signal that asked for it, transform and
// cursor are examined anew.
void TextLayerEditor::OnSyncCharFormat()
{
    if (!transform || !transform->textControl) return;
    ++formatSync;
    cTextControl* c = transform->textControl;
    QTextCharFormat shown;
    QTextCursor cur = c->textCursor();
    // A remembered format without properties would wipe the paragraph's format, so it is not used.
    // If text has arrived in the meantime, the format at the cursor is just shown.
    if (emptyParagraphStart(cur) && lastAppliedCharFormat.isValid() && !lastAppliedCharFormat.properties().isEmpty()) {
        shown = lastAppliedCharFormat;
        cur.beginEditBlock();
        cur.select(QTextCursor::BlockUnderCursor);
        cur.setBlockCharFormat(shown);
        cur.endEditBlock();
        cur.clearSelection();
        c->setTextCursor(cur);
        // Set besides the block's format because the control keeps a format of its own for the
        // text typed next.
        c->setCurrentCharFormat(shown);
    } else {
        shown = currentFormat();
    }
    ParamsToUI(&shown, nullptr);
    emit currentCharFormatChanged(shown);
    // Must be reached after every raise; an exit added above without lowering the counter would
    // switch off the following of the cursor in every editor.
    --formatSync;
}

void TextLayerEditor::OnCursorPositionChanged()
{
    if (!transform || !transform->textControl) return;
    transform->RepaintCaret();
    // The caret is shown at once after a move and does not wait for its next blink, so the user
    // can follow it. An empty decoration has nothing to show.
    if (!transform->caretDeco.LocalBounds().isEmpty()) transform->caretDeco.SetVisible(true);
    if (transform->viewport) transform->viewport->update();
    const QTextCursor cur = transform->textControl->textCursor();
    const int index = cur.block().blockFormatIndex();
    // Paragraphs with the same format share an index, so the paragraph part of the panel is
    // refilled just when the cursor reaches a different format and not on every move.
    if (index != lastBlockFormat) {
        lastBlockFormat = index;
        const QTextBlockFormat b = cur.blockFormat();
        ParamsToUI(nullptr, &b);
    }
    QRectF caret = transform->textControl->caretRect();
    // The caret is widened by 5 on either side, so scrolling leaves a little room around it.
    // _q_ensureVisible recognises a caret by exactly this extra width of 10; the two numbers must
    // be changed together.
    _q_ensureVisible(caret.adjusted(-5, 0, 5, 0));
    emit cursorPositionChanged();
}

// ---- the view binding -----------------------------------------------------------------------

void TextLayerEditor::InitTextControl(DataView::ImageWindow* w)
{
    if (w) {
        if (!transform || !textDocument) return;
        // -1 is no valid format index, so the first cursor move after binding fills the paragraph
        // part of the panel.
        lastBlockFormat = -1;
        QTextCursor start(textDocument);
        transform->InitContentViewport(w);
        cTextControl* c = transform->textControl;
        if (!c) return;
        c->setTextCursor(start);
        // When an existing layer is opened, the rectangle's corner is the image point at which the
        // caret should start. A corner of (0, 0) means that no point was given, and the caret
        // stays at the start of the text. The fuzzy test accepts points beside the text and takes
        // the nearest position; a negative result is ignored.
        if (layerId != 0 && !(createRect.left == 0 && createRect.top == 0)) {
            const PointT<int> at = transform->xform.ImageToContents(PointT<int>(createRect.left, createRect.top));
            const int pos = textDocument->documentLayout()->hitTest(QPointF(at.x, at.y), Qt::FuzzyHit);
            if (pos >= 0) {
                QTextCursor m(textDocument);
                m.setPosition(pos);
                c->setTextCursor(m);
            }
        }
        // The layout is an object apart from the text control, so this connection has to be cut
        // separately when unbinding. Being direct, it notes the changed area while the edit is
        // still running, before the raster is updated.
        connect(textDocument->documentLayout(), &QAbstractTextDocumentLayout::update, this,
                &TextLayerEditor::_q_repaintContexts, Qt::DirectConnection);
        connect(c, &QTextEdit::undoAvailable, this, &TextLayerEditor::undoAvailable);
        connect(c, &QTextEdit::redoAvailable, this, &TextLayerEditor::redoAvailable);
        connect(c, &QTextEdit::copyAvailable, this, &TextLayerEditor::copyAvailable);
        connect(c, &cTextControl::blinkCaret, this, &TextLayerEditor::OnBlinkCaret);
        connect(c, &QTextEdit::textChanged, this, &TextLayerEditor::OnTextChanged);
        connect(c, &QTextEdit::cursorPositionChanged, this, &TextLayerEditor::OnCursorPositionChanged);
        connect(c, &QTextEdit::selectionChanged, this, &TextLayerEditor::OnSelectionChanged);
        connect(c, &QTextEdit::currentCharFormatChanged, this, &TextLayerEditor::OnCurrentCharFormatChanged);
        // The view is the input method's focus object: it reports every caret move and change.
        if (transform->viewport) {
            connect(c, SIGNAL(cursorPositionChanged()), transform->viewport, SLOT(updateMicroFocus()));
            connect(c, SIGNAL(textChanged()), transform->viewport, SLOT(updateMicroFocus()));
        }
        // A viewport that already has the focus will not get another focus event, so the control
        // has to be told here or the caret would not become active.
        if (transform->viewport && transform->viewport->hasFocus()) c->setFocusState(true);
        transform->RepaintCaret();
        return;
    }
    if (!transform || !transform->textControl) return;
    DataView::ImageWindow* iw = transform->imageWindow;
    // The dropper is a member of this editor. The window must not keep it as its tool once the
    // editor is gone, so the former tool goes back first.
    if (savedTool && iw && iw->Tool() == &eyeDropper) iw->SetTool(savedTool);
    cTextControl* c = transform->textControl;
    // The control's signals are cut before the view is released, so the slots do not run on a
    // binding that is half taken down. The viewport's connections have another receiver and need a
    // call of their own.
    disconnect(c, nullptr, this, nullptr);
    if (transform->viewport) disconnect(c, nullptr, transform->viewport, nullptr);
    if (textDocument) disconnect(textDocument->documentLayout(), nullptr, this, nullptr);
    // The last chance to read the formats from the control; after the unbinding FillDefaultParams
    // would find nothing to read.
    if (paramsStale) {
        paramsStale = false;
        FillDefaultParams();
    }
    transform->InitContentViewport(nullptr);
}

// Zooming and moving change where the text lies on the screen just as resizing does. The size
// passed on is a dummy, as OnViewportSize does not read it.
void TextLayerEditor::OnImageZoom(double) { OnViewportSize(DataView::SizeT<int>(0, 0)); }

void TextLayerEditor::OnViewportMove(const DataView::PointT<double>&) { OnViewportSize(DataView::SizeT<int>(0, 0)); }

void TextLayerEditor::OnViewportSize(const DataView::SizeT<int>&)
{
    if (!transform || !transform->imageWindow || !transform->viewport) return;
    // While auto-scrolling is active the view moves because of the drag itself; reacting here
    // would feed the drag with its own scrolling.
    if (std::fabs(transform->autoScrollStep.x) > 1e-6 || std::fabs(transform->autoScrollStep.y) > 1e-6) return;
    const QPoint m = transform->imageWindow->CurrentMousePosition();
    if (transform->dragState != 0) {
        // The view moved under a resting mouse during a drag. The press position is refreshed
        // first, and a move at the present mouse position is then sent through the event filter,
        // so the drag continues from the new view.
        transform->ForceRefreshPressPos();
        QMouseEvent move(QEvent::MouseMove, QPointF(m), Qt::LeftButton, Qt::NoButton, QApplication::keyboardModifiers());
        transform->eventFilter(transform->viewport, &move);
    } else {
        transform->UpdateTransformModeByMouse(PointT<int>(m.x(), m.y()));
    }
    transform->RepaintCaret();
    transform->UpdateDecorations();
}

// Scrolls the view so that a rectangle of the text, mostly the caret, can be seen. The rectangle
// comes in text coordinates, and the comparison is made in image coordinates. It does nothing if
// the whole image fits into the viewport or the rectangle has no area.
void TextLayerEditor::_q_ensureVisible(const QRectF& r)
{
    if (!transform || !transform->textControl || !transform->imageWindow) return;
    DataView::ImageWindow* w = transform->imageWindow;
    if (!(r.width() > 0 && r.height() > 0) || !w->VirtImageLargerViewport()) return;
    // True for the rectangle built in OnCursorPositionChanged: with a cursor width of 1 it is 11
    // wide. The margins are taken off again below, so visibility is judged by the caret itself and
    // the margins count just for the distance to scroll.
    const bool caret = std::fabs(r.width() - (transform->textControl->cursorWidth() + 10)) < 1e-9;
    RectT<double> t(r.left(), r.top(), r.right(), r.bottom());
    if (caret) {
        t.left += 5;
        t.right -= 5;
    }
    const RectT<int> base = w->BaseImageRect();
    auto toImage = [&](const RectT<double>& c) {
        RectT<double> im = transform->xform.ContentsToImage(c);
        // Clipping to the image keeps the view from following text that runs beyond it. A target
        // wholly outside comes out with its edges reversed and is dropped below.
        im.left = std::max(im.left, double(base.left));
        im.top = std::max(im.top, double(base.top));
        im.right = std::min(im.right, double(base.right));
        im.bottom = std::min(im.bottom, double(base.bottom));
        return im;
    };
    const RectT<double> ti = toImage(t);
    // A caret may have zero width after clipping or in the conversion, so equal left and right
    // edges are accepted for it; other targets need a real width.
    if (!(ti.left < ti.right || (caret && ti.left <= ti.right)) || !(ti.top < ti.bottom)) return;
    const RectT<double> v = w->ImageViewRect(true);
    if (ti.left >= v.left && ti.right <= v.right && ti.top >= v.top && ti.bottom <= v.bottom) return;
    const RectT<double> f = caret ? toImage(RectT<double>(r.left(), r.top(), r.right(), r.bottom())) : ti;
    PointT<double> c = w->ImagePivot();
    const PointT<double> before = c;
    // The lower limit keeps the size above zero, so the 40 percent test also holds for a caret
    // without width: its visible width of 0 is then below the limit and its position is examined.
    const double tw = std::max(ti.right - ti.left, 1e-9), th = std::max(ti.bottom - ti.top, 1e-9);
    const double inW = std::max(0.0, std::min(ti.right, v.right) - std::max(ti.left, v.left));
    const double inH = std::max(0.0, std::min(ti.bottom, v.bottom) - std::max(ti.top, v.top));
    // Moves sideways if less than 40 percent of the width is visible. Of a target 100 wide, 50
    // visible is enough and 30 is not. If the target sticks out on both sides, no shift could show
    // it in full, and the pivot stays.
    if (inW < 0.4 * tw) {
        const bool outL = v.left > f.left, outR = f.right > v.right;
        if (outL && !outR) c.x += f.right - v.right;
        else if (outR && !outL) c.x += f.left - v.left;
    }
    // The same test for the height, made on its own, so the view may move in one direction and
    // stay put in the other.
    if (inH < 0.4 * th) {
        const bool outT = v.top > f.top, outB = f.bottom > v.bottom;
        if (outT && !outB) c.y += f.bottom - v.bottom;
        else if (outB && !outT) c.y += f.top - v.top;
    }
    // The pivot is set just if it changed, so a caret that is visible enough does not cause an
    // update of the view.
    if (!(c == before)) w->SetImagePivot(c, true);
}

void TextLayerEditor::_q_repaintContexts(const QRectF& r)
{
    // Gathers the areas that the layout reports as changed, in text coordinates; UpdateRasterPlane
    // is called elsewhere. Reports that arise while the transform itself works on the document are
    // left out.
    if (!transform || transform->internalUpdate) return;
    if (r.width() > 0 && r.height() > 0) {
        // Limits a report to the area the editor draws in. One that lies wholly outside adds
        // nothing.
        const QRectF c = r.intersected(QRectF(0, 0, 16000, 16000));
        if (c.isEmpty()) return;
        transform->dirtyRegion.Include(RectT<int>(int(std::trunc(c.left())), int(std::trunc(c.top())),
                                                  int(std::trunc(c.left() + c.width())), int(std::trunc(c.top() + c.height()))));
    } else {
        // A rectangle without area does not say what changed, so the full area is marked in place
        // of the pieces gathered before.
        transform->dirtyRegion = Detail::tRegion<int>();
        transform->dirtyRegion.Include(RectT<int>(0, 0, 16000, 16000));
    }
}

void TextLayerEditor::OnBlinkCaret(bool on)
{
    // An empty decoration means there is no caret to blink. During a drag the caret stays hidden
    // even in the visible phase of the blink.
    if (!transform || transform->caretDeco.LocalBounds().isEmpty()) return;
    transform->caretDeco.SetVisible(on && transform->dragState == 0);
}

void TextLayerEditor::OnTextChanged()
{
    // Just marks the raster as out of date; the layout's own update signal supplies the changed
    // area.
    if (transform) transform->rasterUpdatePending = true;
    emit textChanged();
}

void TextLayerEditor::OnSelectionChanged()
{
    // The selection's highlight is drawn over the view, not into the layer.
    if (transform && transform->imageWindow) transform->RepaintSelection();
    emit selectionChanged();
}

void TextLayerEditor::OnReturnFocus()
{
    // The window is activated before the focus is set, because the keyboard reaches the viewport
    // just when its window is the active one.
    if (!transform || !transform->viewport) return;
    transform->viewport->activateWindow();
    transform->viewport->setFocus(Qt::OtherFocusReason);
}

// Makes the editor for the host. layerId 0 creates a new text with rect as its place and box; any
// other id opens that layer, with rect's corner as the starting point of the caret. The work
// starts when a workspace is connected, not here.
SmartPtr<WorkSpaceFilter> MakeTextLayerEditor(const RectT<int>& rect, unsigned int layerId)
{
    return SmartPtr<WorkSpaceFilter>(new TextLayerEditor(rect, layerId));
}

}  // namespace Nemro::Document::Filters
