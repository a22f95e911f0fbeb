#pragma once
// The rows of the file controls' list views: distinct texts in order, each
// shown as many rows as its count says. A row costs nothing of its own, so a
// name a mask lists a thousand times costs one count, not a thousand rows.
// Texts are held in drive form and shown safely (fs/FileNames.h).
#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace vcl {

class RowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Rows past the largest count a view can address are not listed.
    static constexpr qint64 kMaxRows = 0x7fffffff;

    // `copies` empty: one row per text; otherwise one count (>= 1) per text.
    void setRows(QStringList texts, std::vector<quint32> copies = {});
    // Empties the model and hands its texts over, to be freed elsewhere.
    QStringList takeRows();

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex& index, int role) const override;

    int textCount() const { return int(m_texts.size()); }
    const QString& text(int textIndex) const { return m_texts[textIndex]; }
    // The text a row shows (by its index), and the first row of a text (-1
    // when it lies past the rows listed).
    int textOfRow(int row) const;
    int firstRowOf(int textIndex) const;
    const QString& rowText(int row) const { return m_texts[textOfRow(row)]; }

private:
    QStringList m_texts;
    std::vector<qint64> m_ends; // running total of the counts; empty: one each
    int m_rows = 0;
};

} // namespace vcl
