#pragma once
// The list view under the file list and the folder list: one text per row
// in a RowsModel, every row the same height and painted by the subclass's
// delegate, at most one row selected, nothing editable, no horizontal
// scroll bar, a sunken two-pixel frame. Rows may be read lazily: every
// question about them asks the subclass to read first.
#include "controls/Control.h"
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

namespace vcl {

class RowsModel;

class RowListBox : public QListView, public TControl {
    Q_OBJECT
public:
    ~RowListBox() override;

    // The selected row, -1 with none.
    int ItemIndex() const;
    // A program selection (-1 for none): the row is selected and scrolled
    // into view, and no event is raised.
    void SetItemIndex(int index);

    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);

    // "ItemHeight" (1..255); other keys go to the base.
    Accept setLayoutProperty(const QString& key, const QString& value) override;

protected:
    RowListBox(QWidget* parent, int itemHeight);

    // Brings the rows up to date before they are read; a list that reads
    // its rows lazily does it here.
    virtual void ensureRows() const {}
    // After a change of row height.
    virtual void itemHeightChanged() {}

    const QStringList& rows() const;
    int rowCount() const { return static_cast<int>(rows().size()); }
    void setRows(QStringList rows);
    // SetItemIndex without reading the rows first.
    void selectRow(int row);

private:
    RowsModel* m_model;
    int m_itemHeight;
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
