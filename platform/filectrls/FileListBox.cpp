#include "filectrls/FileListBox.h"
#include "controls/EventGuard.h"
#include "controls/StdControls.h"
#include "filectrls/BusyCursor.h"
#include "filectrls/DirectoryListBox.h"
#include "filectrls/RowsModel.h"
#include "fs/DirSearch.h"
#include "fs/FileNames.h"
#include "fs/Paths.h"
#include <QKeyEvent>
#include <QPainter>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vcl {

namespace {

// The text 2 pixels from the left, no glyph.
class FileRowDelegate : public RowDelegate {
public:
    explicit FileRowDelegate(TFileListBox* list) : RowDelegate(list), m_owner(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        const bool selected = opt.state & QStyle::State_Selected;
        if (selected)
            p->fillRect(opt.rect, opt.palette.brush(QPalette::Active, QPalette::Highlight));
        p->setPen(opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(opt.font);
        p->drawText(opt.rect.adjusted(m_owner->Scaled(2), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
    }

private:
    TFileListBox* m_owner;
};

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A reading that ends within this is shown before the list is painted
// empty: the window is held no longer than a glance.
constexpr std::chrono::milliseconds kShownAtOnce{40};

} // namespace

// Shared by the list and the worker that reads; the worker reports to the
// list only while the list still wants it, and says so under the lock, so a
// list that is going away is never called.
struct TFileListBox::Reading {
    std::atomic<bool> cancel{false};
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool wanted = true;
    std::optional<fs::FileListing> listing;

    void drop()
    {
        std::lock_guard guard(lock);
        wanted = false;
        cancel = true;
    }
};

TFileListBox::TFileListBox(QWidget* parent)
    : RowListBox(parent, 13), m_directory(fs::currentFolder()), m_clock(steadyMilliseconds)
{
    setItemDelegate(new FileRowDelegate(this));
}

TFileListBox::~TFileListBox()
{
    if (m_reading)
        m_reading->drop();
}

TDirectoryListBox* TFileListBox::FolderList() const { return m_folderList; }

void TFileListBox::startIfStale()
{
    if (m_stale)
        readFolder();
}

void TFileListBox::ensureRows() const
{
    auto* self = const_cast<TFileListBox*>(this);
    self->startIfStale();
    if (!m_reading)
        return;
    const std::shared_ptr<Reading> reading = m_reading;
    const BusyCursor busy;
    {
        std::unique_lock guard(reading->lock);
        reading->ended.wait(guard, [&] { return reading->done; });
    }
    self->takeReading(*reading);
}

void TFileListBox::readFolder()
{
    m_stale = false;
    if (m_reading)
        m_reading->drop();
    m_reading.reset();
    clearSelection();
    // A name read on a worker is freed faster there: the memory is the
    // worker's, and a large listing freed here holds the window.
    QThreadPool::globalInstance()->start([old = rowsModel().takeRows()]() mutable { old = {}; });
    viewport()->unsetCursor();
    m_lastRecorded = -1;
    m_prefix.clear();
    writeFileEdit(fs::shownText(m_mask));

    const std::optional<QString> real = fs::toRealPath(m_directory);
    if (!real)
        return; // a folder that can't be read lists nothing
    auto reading = std::make_shared<Reading>();
    m_reading = reading;
    QThreadPool::globalInstance()->start([reading, folder = *real, mask = m_mask, list = this] {
        std::optional<fs::FileListing> listing = fs::listFiles(folder, mask, &reading->cancel);
        std::lock_guard guard(reading->lock);
        reading->listing = std::move(listing);
        reading->done = true;
        if (reading->wanted)
            QMetaObject::invokeMethod(list, [list, reading] { list->readingEnded(reading); }, Qt::QueuedConnection);
        reading->ended.notify_all();
    });
    {
        std::unique_lock guard(reading->lock);
        if (!reading->ended.wait_for(guard, kShownAtOnce, [&] { return reading->done; })) {
            viewport()->setCursor(Qt::BusyCursor);
            return;
        }
    }
    takeReading(*reading);
}

void TFileListBox::readingEnded(const std::shared_ptr<Reading>& reading)
{
    if (reading == m_reading)
        takeReading(*reading);
}

void TFileListBox::takeReading(Reading& reading)
{
    std::optional<fs::FileListing> listing;
    {
        std::lock_guard guard(reading.lock);
        listing = std::move(reading.listing);
        reading.wanted = false;
    }
    m_reading.reset();
    viewport()->unsetCursor();
    if (listing)
        setRows(std::move(listing->names), std::move(listing->copies));
}

QStringList TFileListBox::Items() const
{
    QStringList out;
    const int n = rowCount();
    out.reserve(n);
    for (int row = 0; row < n; ++row)
        out.append(shownRows().rowText(row));
    return out;
}

QString TFileListBox::FileName() const
{
    const int i = ItemIndex();
    return i < 0 ? QString() : fs::joinDrivePath(m_directory, rowText(i));
}

void TFileListBox::SetMask(const QString& mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    if (!m_stale)
        readFolder();
}

void TFileListBox::SetDirectory(const QString& folder)
{
    const QString full = fs::expandDrivePath(folder);
    if (full.isEmpty() || full == m_directory)
        return;
    m_directory = full;
    if (!m_stale)
        readFolder();
}

void TFileListBox::Update() { readFolder(); }

bool TFileListBox::SelectFileByName(const QString& name)
{
    ensureRows();
    const RowsModel& rows = shownRows();
    for (int i = 0; i < rows.textCount(); ++i) {
        if (rows.text(i).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const int row = rows.firstRowOf(i);
        if (row < 0)
            return false;
        selectRow(row);
        m_lastRecorded = row;
        writeFileEdit(fs::shownText(rows.text(i)));
        return true;
    }
    return false;
}

void TFileListBox::writeFileEdit(const QString& text)
{
    if (!m_fileEdit)
        return;
    m_fileEdit->setText(text);
    m_fileEdit->selectAll();
}

// The handler runs first; the entry line follows only when it finished, and
// only when the selection moved off the item last written there.
void TFileListBox::selectedByUser()
{
    if (OnClick && !runGuarded([this] { OnClick(this); }))
        return;
    const int now = ItemIndex();
    if (now == m_lastRecorded)
        return;
    m_lastRecorded = now;
    writeFileEdit(fs::shownText(now < 0 ? m_mask : rowText(now)));
}

// Each character extends the prefix; a pause of more than 499 ms starts a
// new one. Backspace counts as a character for that rule, so after a pause
// it leaves an empty prefix and selects the first item. Names are searched
// as shown, once each: the first copy of a name is its first row. While a
// reading is under way the list is empty and typing finds nothing.
void TFileListBox::typeIntoPrefix(QChar ch)
{
    const qint64 now = m_clock();
    if (now - m_lastKeyTime > 499)
        m_prefix.clear();
    m_lastKeyTime = now;

    const RowsModel& rows = shownRows();
    int target = -1;
    if (ch == QChar(8)) {
        if (!m_prefix.isEmpty())
            m_prefix.chop(1);
        if (m_prefix.isEmpty())
            target = rows.rowCount() == 0 ? -1 : 0;
    } else {
        m_prefix.append(ch);
    }
    if (!m_prefix.isEmpty()) {
        for (int i = 0; i < rows.textCount(); ++i) {
            if (fs::shownText(rows.text(i)).startsWith(m_prefix, Qt::CaseInsensitive)) {
                target = rows.firstRowOf(i);
                break;
            }
        }
    }
    if (target < 0 || target == currentRow())
        return;
    selectRow(target);
    selectedByUser();
}

void TFileListBox::keyPressEvent(QKeyEvent* e)
{
    startIfStale();
    if (e->key() == Qt::Key_Backspace) {
        typeIntoPrefix(QChar(8));
        return;
    }
    const QString text = e->text();
    if (text.size() == 1 && text[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeIntoPrefix(text[0]);
        return;
    }
    const int before = currentRow();
    QAbstractItemView::keyPressEvent(e);
    if (currentRow() != before)
        selectedByUser();
}

// A click on an item raises OnClick even when the item was already selected
// (the picture is loaded again); the entry line is rewritten only on change.
void TFileListBox::mousePressEvent(QMouseEvent* e)
{
    startIfStale();
    const bool onItem = indexAt(e->position().toPoint()).isValid();
    const int before = currentRow();
    QAbstractItemView::mousePressEvent(e);
    if ((onItem && e->button() == Qt::LeftButton) || currentRow() != before)
        selectedByUser();
}

void TFileListBox::mouseMoveEvent(QMouseEvent* e)
{
    const int before = currentRow();
    QAbstractItemView::mouseMoveEvent(e);
    if ((e->buttons() & Qt::LeftButton) && currentRow() != before)
        selectedByUser();
}

void TFileListBox::showEvent(QShowEvent* e)
{
    startIfStale();
    QAbstractItemView::showEvent(e);
}

Accept TFileListBox::setLayoutProperty(const QString& key, const QString& value)
{
    if (key == QLatin1String("Mask"))
        return takeString(value, [this](const QString& m) { SetMask(m); });
    return RowListBox::setLayoutProperty(key, value);
}

Accept TFileListBox::setLayoutLink(const QString& key, TControl* target)
{
    if (key == QLatin1String("FileEdit")) {
        return linkTo<TEdit>(target, [this](TEdit* t) { SetFileEdit(t); });
    }
    return TControl::setLayoutLink(key, target);
}

Accept TFileListBox::bindEvent(const QString& event, const EventHandler& handler)
{
    if (event == QLatin1String("OnClick"))
        return bindNotify(handler, OnClick);
    return TControl::bindEvent(event, handler);
}

} // namespace vcl
