// The text layer editor: the modal on-canvas editor that creates a text layer at a rectangle or
// opens an existing one, inside one workspace transaction that OK commits and Cancel rolls back.
// The editing engine is a hidden rich-text edit working on the layer's own QTextDocument: the
// view's mouse, key, input-method and drag events reach it in document coordinates through the
// editing surface, and the caret is drawn over the view from the engine's cursor rectangle.
#pragma once

#include <QBasicTimer>
#include <QFontDatabase>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <memory>
#include <vector>

#include "dataview/EyeDropperTool.h"
#include "datastorage/pixels/ColorExchange.h"
#include "document/workspace/WorkSpaceTool.h"
#include "document/xform/TextTransform.h"
#include "gpu/Decoration.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QMenu;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

namespace Nemro::GUI {
class ColorWidget2;
class FontComboBox;
}  // namespace Nemro::GUI

namespace Nemro::Document::Filters {

class TextLayerEditor;

// The rich-text engine: a hidden text edit on the text layer's document. It reports its caret
// blink as a signal in place of painting it, and normalises pasted and dropped text.
class cTextControl : public QTextEdit {
    Q_OBJECT
public:
    cTextControl(QTextDocument* document, QObject* parent);
    ~cTextControl() override;

    // Removes the selection; the cursor stays where it is.
    void clearSelection();
    // Hands an event of the canvas to the engine; mouse and drag positions in document
    // coordinates. True when the engine accepted it.
    bool forward(QEvent* e);
    // The cursor rectangle in document coordinates.
    QRectF caretRect() const;
    bool caretPhase() const { return phase; }
    bool hasFocusState() const { return focused; }
    // Starts or stops blinking as if the engine gained or lost the keyboard focus.
    void setFocusState(bool on);
    QPoint scrollOffset() const;

    bool antialiased = true;

    // Loads no resource of pasted HTML other than data: URLs.
    QVariant loadResource(int type, const QUrl& name) override;

Q_SIGNALS:
    void blinkCaret(bool on);

protected:
    void timerEvent(QTimerEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QBasicTimer blinkTimer;
    bool phase = false;
    bool focused = false;
    int64_t imageAreaLeft = TextMarkupBounds::kMaxImageArea;
};

// Normalises a fragment document as it is pasted: fonts from `current`, pixel sizes in points,
// no small caps, the style strategy of the antialias flag. Used by the paste of cTextControl.
void NormalizePastedDocument(QTextDocument& fragment, const QTextCharFormat& current, bool antialiased);

// The editing surface: the text transform engine with the text control, the caret decoration
// and the event filter that decides for every view event whether it belongs to the frame or to
// the text.
class TextTransformTLE : public XFormUtils::TextTransform {
    Q_OBJECT
public:
    TextTransformTLE(WorkSpace* workSpace, shared_ptr<DocumentData>& document, Layer* layer, TextLayerEditor* editor);
    ~TextTransformTLE() override;

    bool eventFilter(QObject* watched, QEvent* e) override;
    bool InitContentViewport(DataView::ImageWindow* w) override;
    void ChangeRestrictMode(XFormUtils::eXFormMode m) override;
    void UpdateTransformModeByMouse(const Detail::PointT<int>& p) override;
    using Transform::UpdateTransformModeByMouse;
    void ApplyHistory(XFormUtils::XFormUndoItem& item, int direction) override;
    void undo() override;
    void redo() override;
    void SetFixedSize(const Detail::SizeT<int>& s) override;
    void updateRasterPlane(const Detail::tRegion<int>& request, Detail::tRegion<int>& changed) override;
    void UpdateDecorations() override;

    // Places the caret in the view, and with it the selection's highlight.
    void RepaintCaret();
    // Renders the selection's highlight (the selected runs as the text control shows them) into
    // selectionDeco and shows it over the text; hides it without a selection. The highlight is
    // drawn over the main view only: the layer's pixels never hold it.
    void RepaintSelection();
    void toggleFixedBounds();
    void setAntialias(bool on);
    // Forwards an event into the text control; renders once the outermost forward ends.
    bool forwardEvent(QEvent* e);

    TextLayerEditor* textEditor;
    bool internalUpdate = false;
    cTextControl* textControl = nullptr;
    GPU::Decoration caretDeco;
    GPU::Decoration selectionDeco;

private:
    // The view transform of the text's contents, for the highlight's image.
    void placeSelection();
    bool mouseEvent(QMouseEvent* e);
    bool keyPress(QKeyEvent* e);
    bool keyRelease(QKeyEvent* e);
    bool contextMenu(QContextMenuEvent* e);
    void stepAutoScroll(const Detail::PointT<int>& p);
    bool eyeDropperActive() const;
    void restorePageSize();
    QCursor ibeam;
};

// The panel's widgets, named as the form names them.
struct Ui_TextLayerEditor {
    QVBoxLayout* verticalLayout = nullptr;
    GUI::FontComboBox* cbFontDB = nullptr;
    QComboBox* cbStyle = nullptr;
    QSpinBox* eFontSize = nullptr;
    QToolButton *bnUpperCaps = nullptr, *bnLowerCaps = nullptr, *bnSmallCaps = nullptr, *bnSubscript = nullptr,
                *bnSuperscript = nullptr, *bnUnderline = nullptr, *bnStrikeout = nullptr;
    GUI::ColorWidget2* bnFontColor = nullptr;
    QToolButton *bnEyeDropper = nullptr, *bnAntialias = nullptr;
    QToolButton *bnAlignLeft = nullptr, *bnAlignHCenter = nullptr, *bnAlignRight = nullptr, *bnAlignJustify = nullptr;
    QToolButton *sMarginLeft = nullptr, *sMarginRight = nullptr, *sIntendFirstLine = nullptr;
    QSpinBox *sbMarginLeft = nullptr, *sbMarginRight = nullptr, *sbIntendFirstLine = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

// The remembered character and paragraph parameters; the field names are the settings keys.
struct sTextParams {
    QString fontFamily;
    int fontSize = -1;
    int fontWeight = 50;
    bool fontItalic = false;
    DataStorage::ColorExchange fontColor;
    int fontCapitalization = 0;
    int fontVertAlignment = 0;
    bool fontUnderline = false;
    bool fontStrikeOut = false;
    bool fontAntialias = true;
    int horzAlign = 1;
    int marginLeft = 0;
    int marginRight = 0;
    int intendFirstLine = 0;
};

class TextLayerEditor : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Text Tool")
    Q_CLASSINFO("FilterIcon", "tools/text")
    Q_CLASSINFO("FilterDescription", "HINT_TextTool")
public:
    TextLayerEditor(const Detail::RectT<int>& rect, unsigned int layerId);
    ~TextLayerEditor() override;

    void timerEvent(QTimerEvent* e) override;
    QString IncompatibilityText(const Document::WorkSpace* ws) const override;
    void SaveParameters(ISettings& settings, bool) const override;
    void RestoreParameters(ISettings& settings, bool) override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnConnectImageWindow() override;
    void OnDisconnectImageWindow() override;
    void OnWorkSpaceChanges(int) override {}
    QWidget* MakePropertyUI() const override;
    QWidget* MakeToolPalette() const override { return nullptr; }
    bool CanDoHostMenuAction(eActionType code, const void* arg) const override;
    bool DoHostMenuAction(eActionType code, const void* arg) override;
    void OnImageZoom(double) override;
    void OnViewportMove(const DataView::PointT<double>&) override;
    void OnViewportSize(const DataView::SizeT<int>&) override;
    virtual void OnDefferedUpdate() {}

    void erase();
    QMenu* createStandardContextMenu();
    void ToggleBold();
    void ToggleItalic();
    void CancelEyeDropper();
    QString fontFamily() const;

    // Parameters and panel.
    void FillDefaultParams();
    void FillDefaultFormats(QTextCharFormat& charFormat, QTextBlockFormat& blockFormat) const;
    void ParamsToUI(const QTextCharFormat* charFormat, const QTextBlockFormat* blockFormat) const;
    void FillFontStyle(const QString& family) const;
    void ActualFontStyleUI(const QTextCharFormat& format) const;

    // Attaching the text control to the image window (null detaches it).
    void InitTextControl(DataView::ImageWindow* w);

    // Format helpers.
    void ValidateFormat(QTextCharFormat& f) const;
    QTextCharFormat currentFormat() const;
    void setCurrentCharFormat(const QTextCharFormat& f);
    void mergeCurrentCharFormat(const QTextCharFormat& f);
    void setCurrentBlockCharFormat(const QTextCharFormat& f);
    void mergeCurrentBlockCharFormat(const QTextCharFormat& f);
    void mergeCurrentBlockFormat(const QTextBlockFormat& f, bool wholeTextWhenNoSelection);
    void HackLayout();
    void _ApplyFamily(const QString& family);
    int fontWeight() const;
    bool fontItalic() const;
    float fontPointSize() const;
    QColor textColor() const;
    QFont::Capitalization fontCapitalization() const;
    QTextCharFormat::VerticalAlignment verticalAlignment() const;
    bool fontUnderline() const;
    bool fontStrikeOut() const;
    int alignment() const;
    float leftMargin() const;
    float rightMargin() const;
    float textIndent() const;
    void setFontFamily(const QString& family);
    void setFontPointSize(float size);
    void setTextColor(const QColor& c);
    void setFontCapitalization(QFont::Capitalization c);
    void setVerticalAlignment(QTextCharFormat::VerticalAlignment a);
    void setFontUnderline(bool on);
    void setFontStrikeout(bool on);
    void setAlignment(int a);
    void setLeftMargin(float v);
    void setRightMargin(float v);
    void setTextIndent(float v);

    TextTransformTLE* Transform() const { return transform; }
    QWidget* Panel() const { return panel; }
    const Ui_TextLayerEditor& Ui() const { return *ui; }
    bool hasSelection() const;

    // The format-update counter: raised while the editor changes formats itself.
    static int formatUpdate;
    static int formatSync;

Q_SIGNALS:
    void textChanged();
    void selectionChanged();
    void cursorPositionChanged();
    void currentCharFormatChanged(const QTextCharFormat& f);
    void undoAvailable(bool);
    void redoAvailable(bool);
    void copyAvailable(bool);

public Q_SLOTS:
    virtual void Retranslate();
    void OnOk();
    void OnCancel();
    void OnReturnFocus();
    void on_cbFontDB_highlighted(int i);
    void on_cbFontDB_activated(int i);
    void on_cbStyle_activated(int i);
    void on_eFontSize_valueChanged(int v);
    void on_bnFontColor_colorChanged(Nemro::DataStorage::ColorExchange c);
    void OnEyeDropper();
    void OnTextTransform_Clicked(QAbstractButton* b);
    void OnTextVerticalAlign_Clicked(QAbstractButton* b);
    void OnTextHorizontalAlign_Clicked(QAbstractButton* b);
    void on_bnAntialias_clicked();
    void on_bnUnderline_clicked();
    void on_bnStrikeout_clicked();
    void on_sbMarginLeft_valueChanged(int v);
    void on_sbMarginRight_valueChanged(int v);
    void on_sbIntendFirstLine_valueChanged(int v);
    void OnToggleFixedBounds();
    void OnResortForRecent();
    void OnFontDB_HidePopup();
    void OnTextChanged();
    void OnCurrentCharFormatChanged(const QTextCharFormat& f);
    void OnCursorPositionChanged();
    void OnSelectionChanged();
    void _q_repaintContexts(const QRectF& r);
    void _q_adjustScrollbars() {}
    void _q_ensureVisible(const QRectF& r);
    void OnBlinkCaret(bool on);
    void OnSyncCharFormat();
    void OnEyeDropperPick(Nemro::DataStorage::ColorExchange c, Nemro::IPoint);

public:
    Detail::RectT<int> createRect;
    unsigned int layerId;
    bool paragraphMode = true;
    bool removeRequested = false;
    mutable bool paramsStale = true;
    mutable sTextParams textParams;
    QFontDatabase fontDatabase;
    std::vector<QString> recentFonts;
    int resortIndex = -1;
    bool popupClosed = false;
    int previewTimerId = -1;
    QString familyBeforePreview;
    QString familyToPreview;
    DataView::AbstractTool* savedTool = nullptr;
    DataView::EyeDropperTool eyeDropper;
    mutable QPointer<QWidget> panel;
    std::unique_ptr<Ui_TextLayerEditor> ui;
    QTextDocument* textDocument = nullptr;
    TextTransformTLE* transform = nullptr;
    mutable int lastBlockFormat = -1;
    int boldMemory = -1;
    mutable QTextCharFormat lastAppliedCharFormat;

private:
    void endFormatChange(bool caret);
    void applyDefaults();
    mutable QButtonGroup* capsGroup = nullptr;
    mutable QButtonGroup* vertGroup = nullptr;
    mutable QButtonGroup* alignGroup = nullptr;
};

// The main window's maker of the text layer editor.
SmartPtr<WorkSpaceFilter> MakeTextLayerEditor(const Detail::RectT<int>& rect, unsigned int layerId);

// The layer name a text gives: its simplified text cut at 50 characters (never inside a
// surrogate pair), simplified again.
QString TextLayerName(const QString& plainText);

}  // namespace Nemro::Document::Filters
