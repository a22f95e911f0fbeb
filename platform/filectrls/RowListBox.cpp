#include "filectrls/RowListBox.h"
#include "filectrls/RowsModel.h"
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace vcl {

RowListBox::RowListBox(QWidget* parent, int itemHeight)
    : QAbstractItemView(parent), TControl(this), m_model(new RowsModel(this)), m_itemHeight(itemHeight),
      m_designItemHeight(itemHeight)
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateGeometries();
        viewport()->update();
    });
}

RowListBox::~RowListBox() = default;

int RowListBox::rowCount() const
{
    ensureRows();
    return m_model->rowCount();
}

QString RowListBox::rowText(int row) const
{
    ensureRows();
    return row >= 0 && row < m_model->rowCount() ? m_model->rowText(row) : QString();
}

void RowListBox::setRows(QStringList texts, std::vector<quint32> copies)
{
    m_model->setRows(std::move(texts), std::move(copies));
}

int RowListBox::currentRow() const
{
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

int RowListBox::ItemIndex() const
{
    ensureRows();
    return currentRow();
}

void RowListBox::SetItemIndex(int index)
{
    ensureRows();
    selectRow(index);
}

void RowListBox::selectRow(int row)
{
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
    m_designItemHeight = height;
    m_itemHeight = Scaled(height);
    updateGeometries();
    viewport()->update();
    itemHeightChanged();
}

void RowListBox::SetDesignScale(int num, int den)
{
    TControl::SetDesignScale(num, den);
    SetItemHeight(m_designItemHeight);
}

Accept RowListBox::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("ItemHeight"))
        return takeInt(value, 1, 255, [this](int h) { SetItemHeight(h); });
    return TControl::setLayoutProperty(key, value);
}

int RowListBox::topRow() const { return verticalScrollBar()->value(); }

int RowListBox::wholeRowsShown() const { return std::max(1, viewport()->height() / std::max(1, m_itemHeight)); }

// Rows far off screen get a rectangle far off screen, clamped so that no
// pixel arithmetic overflows on a long list.
QRect RowListBox::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != m_model)
        return {};
    const qint64 limit = qint64(viewport()->height()) + 2 * m_itemHeight;
    const qint64 y = std::clamp((qint64(index.row()) - topRow()) * m_itemHeight, -limit, limit);
    return QRect(0, int(y), viewport()->width(), m_itemHeight);
}

void RowListBox::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int shown = wholeRowsShown();
    int top = topRow();
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - shown + 1;
        break;
    case PositionAtCenter:
        top = row - shown / 2;
        break;
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row - top >= shown)
            top = row - shown + 1;
        break;
    }
    verticalScrollBar()->setValue(std::max(0, top));
}

// The inverse of visualRect, off the viewport too (a point above it is a
// row above the first one shown).
QModelIndex RowListBox::indexAt(const QPoint& point) const
{
    const int h = std::max(1, m_itemHeight);
    const int y = point.y();
    const qint64 row = qint64(topRow()) + (y >= 0 ? y / h : -((-y + h - 1) / h));
    return row >= 0 && row < m_model->rowCount() ? m_model->index(int(row)) : QModelIndex();
}

QModelIndex RowListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return {};
    // With nothing current, the moves start above the first row.
    const QModelIndex current = currentIndex();
    const qint64 row = current.isValid() ? current.row() : -1;
    const int page = wholeRowsShown();
    qint64 to = row;
    switch (action) {
    case MoveUp:
    case MovePrevious:
        to = row - 1;
        break;
    case MoveDown:
    case MoveNext:
        to = row + 1;
        break;
    case MovePageUp:
        to = row - (page > 1 ? page - 1 : 1);
        break;
    case MovePageDown:
        to = row + (page > 1 ? page - 1 : 1);
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return m_model->index(int(std::clamp<qint64>(to, 0, rows - 1)));
}

int RowListBox::verticalOffset() const
{
    return int(std::min<qint64>(qint64(topRow()) * m_itemHeight, 0x7fffffff));
}

// One row at most: the one under the point.
void RowListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // A key move selects the new current row through the centre of its
    // rectangle; far off screen that rectangle is clamped and no longer
    // points back at the row, so the row is taken as it is.
    const QModelIndex current = currentIndex();
    if (current.isValid() && rect.topLeft() == visualRect(current).center()) {
        selectionModel()->select(current, command);
        return;
    }
    QModelIndex idx = indexAt(rect.topLeft());
    if (!idx.isValid())
        idx = indexAt(rect.bottomRight());
    if (idx.isValid())
        selectionModel()->select(idx, command);
}

QRegion RowListBox::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = topRow();
    const int last = top + wholeRowsShown();
    for (const QItemSelectionRange& r : selection) {
        const int from = std::max(r.top(), top), to = std::min(r.bottom(), last);
        for (int row = from; row <= to; ++row)
            region += visualRect(m_model->index(row));
    }
    return region;
}

void RowListBox::updateGeometries()
{
    const int shown = wholeRowsShown();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(shown);
    bar->setRange(0, std::max(0, m_model->rowCount() - shown));
    QAbstractItemView::updateGeometries();
}

void RowListBox::scrollContentsBy(int, int) { viewport()->update(); }

void RowListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    const int rows = m_model->rowCount();
    const QModelIndex current = currentIndex();
    const int width = viewport()->width();
    const int height = viewport()->height();
    int row = topRow();
    for (int y = 0; y < height && row < rows; y += m_itemHeight, ++row) {
        const QModelIndex idx = m_model->index(row);
        QStyleOptionViewItem o = opt;
        o.rect = QRect(0, y, width, m_itemHeight);
        o.index = idx;
        if (selectionModel()->isSelected(idx))
            o.state |= QStyle::State_Selected;
        if (idx == current && hasFocus())
            o.state |= QStyle::State_HasFocus;
        itemDelegate()->paint(&painter, o, idx);
    }
}

} // namespace vcl
