/*
 * Draws font rows whose samples line up in one column, and sizes the box and its popup to fit.
 * FontComboBox::sizeHint measures each row through the delegate, which caches the row and sample
 * sizes in the model, and then stores the widest sample in m_previewWidth. The delegate holds a
 * reference to that member, so paint places the column from the last size query. The popup width
 * from the same pass is applied on the next resize of the box.
 */
#include "gui/FontComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace Nemro::GUI {

namespace {

bool isSeparator(const QModelIndex& index) {
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// Takes the size from QFontInfo because QFont::pointSize gives -1 for a font set in pixels. The
// result is one and a half times the base, rounded down: 9 points give 13. A null family keeps the
// base family.
QFont sampleFont(const QFont& base, const QString& family) {
    QFont f = base;
    f.setPointSize(std::max(1, QFontInfo(base).pointSize() * 3 / 2));
    if (!family.isNull())
        f.setFamily(family);
    return f;
}

}  // namespace

FontFamilyDelegate::FontFamilyDelegate(QComboBox* combo, int volatile& previewWidth)
    : QAbstractItemDelegate(combo), m_combo(combo), m_previewWidth(previewWidth),
      m_trueType(QStringLiteral(":/trolltech/styles/commonstyle/images/fonttruetype-16.png")),
      m_bitmap(QStringLiteral(":/trolltech/styles/commonstyle/images/fontbitmap-16.png")) {}

// Measures a row afresh and stores the result in the model, where the other overload and
// FontComboBox::sizeHint read it.
QSize FontFamilyDelegate::sizeHint(const QFont& font, const QModelIndex& index) const {
    QSize row(-1, -1), sample(-1, -1);
    if (isSeparator(index)) {
        const int m = m_combo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_combo);
        row = QSize(m, m);
    } else {
        const QString name = index.data(Qt::DisplayRole).toString();
        const QFontMetrics fm(font);
        row = QSize(fm.horizontalAdvance(name), fm.height());
        QFont sf = sampleFont(font, QString());
        // The height is taken before the family is set, so it comes from the base family and one
        // odd font cannot stretch its own row.
        const int sampleHeight = QFontMetrics(sf).height();
        sf.setFamily(name);
        sample = QSize(QFontMetrics(sf).horizontalAdvance(QStringLiteral("Sample")), sampleHeight);
        row.setHeight(std::max(row.height(), sampleHeight));
    }
    QAbstractItemModel* model = const_cast<QAbstractItemModel*>(index.model());
    if (model) {
        // Writing the cache would otherwise emit dataChanged in the middle of a size query and
        // make the view lay out again.
        const QSignalBlocker block(model);
        model->setData(index, row, Qt::SizeHintRole);
        if (sample.width() >= 0 && sample.height() >= 0)
            model->setData(index, sample, Qt::UserRole + 1);
    }
    return row;
}

QSize FontFamilyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view's queries are answered from the cached size; a row is measured here only while no
    // valid size is stored.
    const QVariant cached = index.data(Qt::SizeHintRole);
    if (cached.isValid() && cached.toSize().isValid())
        return cached.toSize();
    return sizeHint(option.font, index);
}

void FontFamilyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (isSeparator(index)) {
        QRect r = option.rect;
        if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            r.setWidth(view->viewport()->width());
        QStyleOption plain;
        plain.rect = r;
        m_combo->style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &plain, painter, m_combo);
        return;
    }
    QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // The text below is drawn with the pen set here, so the painter is saved now and restored at
    // the end, keeping the highlight colour out of the next row.
    if (selected) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->fillRect(r, option.palette.brush(QPalette::Highlight));
        painter->setPen(QPen(option.palette.brush(QPalette::HighlightedText), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }
    const bool rtl = option.direction == Qt::RightToLeft;
    const int type = index.data(Qt::UserRole).toInt();
    if (type < 1) {
        r.setLeft(r.left() + 4);
    } else {
        const QIcon& icon = type == 1 ? m_bitmap : m_trueType;
        icon.paint(painter, r, Qt::AlignLeft | Qt::AlignVCenter, QIcon::Normal, QIcon::Off);
        // The name starts after the icon's real width plus 4 pixels: a 16 pixel icon moves it by
        // 20.
        const int w = icon.actualSize(r.size()).width();
        if (rtl)
            r.setRight(r.right() - w - 4);
        else
            r.setLeft(r.left() + w + 4);
    }
    const QFont old = painter->font();
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->setFont(option.font);
    painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    // The sample column is as wide as the widest sample and sits at the far edge: with a right
    // edge of 199 and a width of 60 it starts at 139 in every left-to-right row.
    if (rtl)
        r.setRight(r.left() + m_previewWidth);
    else
        r.setLeft(r.right() - m_previewWidth);
    const QFont sf = sampleFont(option.font, name);
    painter->setFont(sf);
    const QString sample = QStringLiteral("Sample");
    if (r.height() >= QFontMetricsF(sf).ascent()) {
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, sample);
    } else {
        // When the row is lower than the font's ascent, the baseline is set from the height of the
        // drawn glyphs: a 20 pixel row at top 0 with glyphs 12 high gets its baseline at 16.
        const int y = int(r.top() + (r.height() + QFontMetrics(sf).tightBoundingRect(sample).height()) / 2);
        painter->drawText(QPoint(r.left(), y), sample);
    }
    painter->setFont(old);
    if (selected)
        painter->restore();
}

FontComboBox::FontComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new FontFamilyDelegate(this, m_previewWidth));
    // The box grows with the family it shows.
    connect(this, &QComboBox::currentTextChanged, this, [this] { updateGeometry(); });
}

QSize FontComboBox::shownFamilySize() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QFontMetrics fm = fontMetrics();
    QSize content(fm.horizontalAdvance(currentText()), fm.height());
    if (!option.currentIcon.isNull())
        content.rwidth() += iconSize().width() + 4;
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
}

QSize FontComboBox::minimumSizeHint() const {
    // The zero height leaves the base class's minimum height as it is; only the width can grow.
    return QComboBox::minimumSizeHint().expandedTo(QSize(shownFamilySize().width(), 0));
}

QSize FontComboBox::sizeHint() const {
    const QSize result = QComboBox::sizeHint();
    int nameWidth = 0, preview = -1;
    if (auto* delegate = dynamic_cast<FontFamilyDelegate*>(itemDelegate())) {
        for (int row = 0; row < count(); ++row) {
            const QModelIndex index = model()->index(row, 0, rootModelIndex());
            // This overload skips the cache, so every query measures again with the box's present
            // font. Separators store no sample size and count as -1 below.
            nameWidth = std::max(nameWidth, delegate->sizeHint(font(), index).width());
            const QVariant s = index.data(Qt::UserRole + 1);
            preview = std::max(preview, s.isValid() ? s.toSize().width() : -1);
        }
    }
    m_previewWidth = preview;
    // Names 120 wide and samples 60 wide give a popup of 200, with 20 pixels to spare.
    m_popupWidth = preview + nameWidth + 20;
    return result.expandedTo(QSize(shownFamilySize().width(), 0));
}

void FontComboBox::hidePopup() {
    QComboBox::hidePopup();
    emit HidePopup();
}

bool FontComboBox::event(QEvent* event) {
    // m_popupWidth is 0 until sizeHint has run, and the popup keeps its own width until then.
    if (event->type() == QEvent::Resize)
        if (auto* list = qobject_cast<QListView*>(view()); list && m_popupWidth >= 1)
            list->window()->setFixedWidth(m_popupWidth);
    return QComboBox::event(event);
}

}  // namespace Nemro::GUI
