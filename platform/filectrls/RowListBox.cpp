/*
 * Backs the shared list view. Every public read of the rows or of the selection first calls the
 * subclass's ensureRows, so a lazily read list is filled before it answers. selectRow changes the
 * selection without that step.
 */
#include "filectrls/RowListBox.h"
#include "filectrls/RowsModel.h"

namespace vcl {

RowListBox::RowListBox(QWidget* parent, int itemHeight)
    : QListView(parent), TControl(this), m_model(new RowsModel(this)), m_itemHeight(itemHeight)
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

RowListBox::~RowListBox() = default;

const QStringList& RowListBox::rows() const
{
    ensureRows();
    return m_model->rows();
}

void RowListBox::setRows(QStringList rows) { m_model->setRows(std::move(rows)); }

int RowListBox::ItemIndex() const
{
    ensureRows();
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void RowListBox::SetItemIndex(int index)
{
    ensureRows();
    selectRow(index);
}

void RowListBox::selectRow(int row)
{
    // Any index outside 0..rowCount-1, -1 included, clears the selection instead of failing; e.g.
    // row 5 of a 3-row list selects nothing.
    if (row < 0 || row >= m_model->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex idx = m_model->index(row);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    scrollTo(idx);
}

void RowListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    // doItemsLayout makes the view ask the delegates' sizeHint again, which now returns the new
    // height, before the subclass hears of the change.
    doItemsLayout();
    itemHeightChanged();
}

Accept RowListBox::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("ItemHeight"))
        return takeInt(value, 1, 255, [this](int h) { SetItemHeight(h); });
    return TControl::setLayoutProperty(key, value);
}

} // namespace vcl
