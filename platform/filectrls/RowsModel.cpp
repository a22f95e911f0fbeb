/*
 * Maps rows to texts through a running total of per-text counts, so a text shown many times is
 * stored once. An empty total list means one row per text.
 */
#include "filectrls/RowsModel.h"
#include "fs/FileNames.h"
#include <algorithm>

namespace vcl {

void RowsModel::setRows(QStringList texts, std::vector<quint32> copies)
{
    beginResetModel();
    m_texts = std::move(texts);
    m_ends.clear();
    qint64 total = m_texts.size();
    if (!copies.empty()) {
        m_ends.reserve(copies.size());
        total = 0;
        for (quint32 c : copies) {
            // A count of 0 still gives one row; e.g. counts 2, 0, 3 give ends 2, 3, 6 and six
            // rows.
            total += std::max<quint32>(c, 1);
            m_ends.push_back(total);
        }
    }
    m_rows = int(std::min(total, kMaxRows));
    endResetModel();
}

QStringList RowsModel::takeRows()
{
    beginResetModel();
    QStringList old = std::move(m_texts);
    m_texts = {};
    m_ends = {};
    m_rows = 0;
    endResetModel();
    return old;
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows)
        return {};
    return fs::shownText(rowText(index.row()));
}

int RowsModel::textOfRow(int row) const
{
    if (m_ends.empty())
        return row;
    // The first end above the row gives its text: with ends 2, 3, 6, row 2 finds end 3 at index 1,
    // and rows 3 to 5 give text 2.
    return int(std::upper_bound(m_ends.begin(), m_ends.end(), qint64(row)) - m_ends.begin());
}

int RowsModel::firstRowOf(int textIndex) const
{
    const qint64 first = (m_ends.empty() || textIndex == 0) ? textIndex : m_ends[size_t(textIndex) - 1];
    return first < m_rows ? int(first) : -1;
}

} // namespace vcl
