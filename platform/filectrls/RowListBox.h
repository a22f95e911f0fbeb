#pragma once
// The list view under the file list and the folder list: rows of one height
// from a RowsModel, painted by the subclass's delegate, at most one selected,
// nothing editable, no horizontal scroll bar, a sunken two-pixel frame.
//
// The view keeps nothing per row: it scrolls by whole rows and works out
// which rows are visible from the scroll position, so a list of two hundred
// million rows costs what a list of ten does. Rows may be read lazily: every
// question about them asks the subclass to bring them up to date first.
#include "controls/Control.h"
#include <QAbstractItemView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <vector>

namespace vcl {

class RowsModel;

class RowListBox : public QAbstractItemView, public TControl {
    Q_OBJECT
public:
    ~RowListBox() override;

    // The selected row, -1 with none.
    int ItemIndex() const;
    // A program selection (-1 for none): the row is selected and scrolled
    // into view, and no event is raised.
    void SetItemIndex(int index);

    // The row height at the density in force; set in design pixels.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    void SetDesignScale(int num, int den) override;

    // "ItemHeight" (1..255); other keys go to the base.
    Accept setLayoutProperty(const QString& key, const QString& value) override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    RowListBox(QWidget* parent, int itemHeight);

    // Brings the rows up to date before they are read; a list that reads
    // its rows lazily does it here.
    virtual void ensureRows() const {}
    // After a change of row height.
    virtual void itemHeightChanged() {}

    // The rows as they stand, without asking for them to be brought up to
    // date: for event handlers, which act on what is shown.
    const RowsModel& shownRows() const { return *m_model; }
    RowsModel& rowsModel() { return *m_model; }
    int currentRow() const;

    int rowCount() const;
    // The drive-form text of a row.
    QString rowText(int row) const;
    void setRows(QStringList texts, std::vector<quint32> copies = {});
    // SetItemIndex without reading the rows first.
    void selectRow(int row);

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int topRow() const;
    int wholeRowsShown() const;

    RowsModel* m_model;
    int m_itemHeight;
    int m_designItemHeight;
};

// Row delegates of the lists: the list's row height, painting left to each.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(RowListBox* list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {1, m_list->ItemHeight()};
    }

private:
    RowListBox* m_list;
};

} // namespace vcl
