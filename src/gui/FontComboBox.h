// The font family chooser: each row shows an optional font-type icon, the family name and, in a
// column common to all rows, "Sample" written in that family.
#pragma once

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QIcon>

namespace Nemro::GUI {

class FontFamilyDelegate : public QAbstractItemDelegate {
public:
    FontFamilyDelegate(QComboBox* combo, int volatile& previewWidth);

    QSize sizeHint(const QFont& font, const QModelIndex& index) const;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QComboBox* m_combo;
    int volatile& m_previewWidth;
    QIcon m_trueType;
    QIcon m_bitmap;
};

class FontComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FontComboBox(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Never narrower than the family shown needs.
    QSize minimumSizeHint() const override;
    void hidePopup() override;
    int previewWidth() const { return m_previewWidth; }
    int popupWidth() const { return m_popupWidth; }

signals:
    void HidePopup();

protected:
    bool event(QEvent* event) override;

private:
    // The box's size with room for the whole of the shown family's name.
    QSize shownFamilySize() const;
    mutable int volatile m_previewWidth = 0;
    mutable int m_popupWidth = 0;
};

}  // namespace Nemro::GUI
