/*
 * Shows a folder path as rows: the root, each folder down to the current one, then the current
 * folder's subfolders, each row with its own indent and folder glyph. SetDirectory checks that the
 * folder can be entered and listed, makes it the process's current folder, rebuilds the rows and
 * then moves the linked file list. Opening a row by double click or Enter goes through
 * SetDirectory. A delegate draws each row from the item data kept here, and the list can trim its
 * height to whole rows.
 */
#include "filectrls/DirectoryListBox.h"
#include "filectrls/DriveComboBox.h"
#include "filectrls/FileListBox.h"
#include "filectrls/Glyphs.h"
#include "fs/DirSearch.h"
#include "fs/Paths.h"
#include <QKeyEvent>
#include <QPainter>

namespace vcl {

namespace {

// Glyph at the row's indent, vertically centred; the text 4 pixels after it.
// Only the text is highlighted.
class DirRowDelegate : public RowDelegate {
public:
    explicit DirRowDelegate(TDirectoryListBox* owner) : RowDelegate(owner), m_owner(owner) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_owner->ItemCount())
            return;
        // Indexed by the Glyph value, so this order must match Open, Current, Closed.
        static const char* const names[] = {"OPENFOLDER", "CURRENTFOLDER", "CLOSEDFOLDER"};
        const QPixmap glyph = fileControlGlyph(QLatin1String(names[static_cast<int>(m_owner->ItemGlyph(row))]));
        const QRect r = opt.rect;
        const int x = r.left() + m_owner->ItemIndent(row);
        if (!glyph.isNull())
            p->drawPixmap(x, r.top() + (r.height() - glyph.height()) / 2, glyph);

        const QString text = m_owner->ItemText(row);
        // Text starts after a 16-pixel glyph slot and a 4-pixel gap, whether or not a glyph was
        // found.
        const int textX = x + 16 + 4;
        // The highlight covers only the text's width plus 2, starting one pixel to its left, while
        // the drawn text may run to the row's right edge.
        const QRect textRect(textX, r.top(), opt.fontMetrics.horizontalAdvance(text) + 2, r.height());
        const bool selected = opt.state & QStyle::State_Selected;
        if (selected)
            p->fillRect(textRect.adjusted(-1, 0, 0, 0), opt.palette.brush(QPalette::Active, QPalette::Highlight));
        p->setPen(opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(opt.font);
        p->drawText(QRect(textX, r.top(), r.right() - textX + 1, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

private:
    TDirectoryListBox* m_owner;
};

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : RowListBox(parent, 16)
{
    setItemDelegate(new DirRowDelegate(this));

    const QString start = fs::currentFolder();
    // This runs before any file list is linked, so only this list moves.
    if (!SetDirectory(start)) {
        // The start folder can't be listed: show it without subfolders.
        rebuild(fs::expandDrivePath(start), {});
    }
}

TDirectoryListBox::~TDirectoryListBox() = default;

QString TDirectoryListBox::ItemText(int index) const
{
    return index >= 0 && index < ItemCount() ? m_items[index].text : QString();
}

int TDirectoryListBox::ItemIndent(int index) const
{
    return index >= 0 && index < ItemCount() ? m_items[index].indent : 0;
}

TDirectoryListBox::Glyph TDirectoryListBox::ItemGlyph(int index) const
{
    return index >= 0 && index < ItemCount() ? m_items[index].glyph : Glyph::Closed;
}

bool TDirectoryListBox::SetDirectory(const QString& folder)
{
    const QString full = fs::expandDrivePath(folder);
    if (full.isEmpty())
        return false;
    const std::optional<QString> real = fs::enterableFolder(full);
    if (!real)
        return false;
    // Subfolders are read before the current folder changes, and the rows are rebuilt only after
    // both steps succeed, so any failure leaves the list as it was.
    const std::optional<QStringList> subfolders = fs::findSubfolders(*real);
    if (!subfolders || !fs::setCurrentFolder(full))
        return false; // gone or locked since the check
    // The rows keep the expanded path, not the form the check returned.
    rebuild(full, *subfolders);
    if (m_fileList)
        m_fileList->SetDirectory(m_directory);
    return true;
}

// Root, ancestors and the current folder keep the case of the path; the
// subfolders' indent follows the count of "\" in the path, as the classic
// control draws it, so at a root they sit one step further in than below it.
void TDirectoryListBox::rebuild(const QString& folder, const QStringList& subfolders)
{
    m_directory = folder;
    m_items.clear();
    const QString drive = fs::ExtractFileDrive(folder);
    const QString rootPath = drive + u'\\';
    const QStringList parts = folder.mid(drive.size()).split(u'\\', Qt::SkipEmptyParts);

    // For "C:\Work\Src" with the drive part "C:": root "C:\" sits at indent 2, Work at 6, and Src
    // at 10 as the current item (index 2). Its two backslashes give the subfolders indent 14.
    m_items.push_back({rootPath, rootPath, 2, Glyph::Open});
    QString path = drive;
    for (const QString& part : parts) {
        path += u'\\' + part;
        const int i = static_cast<int>(m_items.size());
        m_items.push_back({part, path, 4 * i + 2, Glyph::Open});
    }
    m_currentItem = static_cast<int>(m_items.size()) - 1;
    // At a root, the root item itself is the current one; the root row means the list is never
    // empty here.
    m_items.back().glyph = Glyph::Current;

    const int backslashes = static_cast<int>(folder.count(u'\\'));
    const int subIndent = 4 * (backslashes + 1) + 2;
    QString previous;
    for (const QString& name : subfolders) {
        // A name is skipped only when it equals the one just before it, so repeats are dropped
        // only when they are adjacent.
        if (name == previous)
            continue;
        previous = name;
        m_items.push_back({name, fs::joinDrivePath(folder, name), subIndent, Glyph::Closed});
    }

    QStringList texts;
    texts.reserve(static_cast<qsizetype>(m_items.size()));
    for (const Item& item : m_items)
        texts.append(item.text);
    setRows(std::move(texts));
    // The current folder's row becomes the highlighted one after each rebuild.
    highlightCurrent();
}

void TDirectoryListBox::highlightCurrent() { SetItemIndex(m_currentItem); }

void TDirectoryListBox::OpenItem(int index)
{
    if (index < 0 || index >= ItemCount() || index == m_currentItem)
        return;
    SetDirectory(m_items[index].path); // a folder that can't be entered: nothing changes
}

TFileListBox* TDirectoryListBox::FileList() const { return m_fileList; }

TDriveComboBox* TDirectoryListBox::DriveList() const { return m_driveList; }

void TDirectoryListBox::SetFileList(TFileListBox* list)
{
    // The old list is unhooked only if it still points here, so a list that was relinked elsewhere
    // keeps its new owner.
    if (m_fileList && m_fileList->m_folderList == this)
        m_fileList->m_folderList = nullptr;
    m_fileList = list;
    if (m_fileList) {
        m_fileList->m_folderList = this;
        m_fileList->SetDirectory(m_directory);
    }
}

void TDirectoryListBox::SetIntegralHeight(bool on)
{
    m_integralHeight = on;
    fitToWholeRows();
}

// The list is cut down to whole rows, as the classic control does when it
// is given a height in between.
void TDirectoryListBox::fitToWholeRows()
{
    if (!m_integralHeight || ItemHeight() <= 0)
        return;
    const int frame = 2 * frameWidth();
    // At least one row stays. With rows 16 pixels high and a 1-pixel frame, a height of 100 gives
    // 6 rows and 98 pixels. That resize comes back through resizeEvent, finds 98 already whole and
    // stops.
    const int rows = std::max(1, (height() - frame) / ItemHeight());
    const int wanted = rows * ItemHeight() + frame;
    if (wanted != height())
        resize(width(), wanted);
}

void TDirectoryListBox::resizeEvent(QResizeEvent* e)
{
    QListView::resizeEvent(e);
    fitToWholeRows();
}

void TDirectoryListBox::showEvent(QShowEvent* e)
{
    QListView::showEvent(e);
    // The highlighted row goes back to the current folder each time the list is shown.
    highlightCurrent();
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* e)
{
    // Only Enter alone, or Enter from the keypad, opens the highlighted row.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        OpenItem(ItemIndex());
        return;
    }
    QListView::keyPressEvent(e);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // A left double click on empty space, or with any other button, gets the default handling.
    if (e->button() == Qt::LeftButton && idx.isValid()) {
        OpenItem(idx.row());
        return;
    }
    QListView::mouseDoubleClickEvent(e);
}

Accept TDirectoryListBox::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("IntegralHeight"))
        return takeBool(value, [this](bool on) { SetIntegralHeight(on); });
    return RowListBox::setLayoutProperty(key, value);
}

Accept TDirectoryListBox::setLayoutLink(const QString& key, TControl* target)
{
    if (key == QLatin1String("FileList")) {
        return linkTo<TFileListBox>(target, [this](TFileListBox* t) { SetFileList(t); });
    }
    return TControl::setLayoutLink(key, target);
}

} // namespace vcl
