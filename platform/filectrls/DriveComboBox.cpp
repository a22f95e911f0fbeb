#include "filectrls/DriveComboBox.h"
#include "filectrls/DirectoryListBox.h"
#include "filectrls/Glyphs.h"
#include "fs/FileNames.h"
#include "fs/Paths.h"
#include "fs/VolumeWatcher.h"
#include <QAbstractItemView>
#include <algorithm>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace vcl {

namespace {

constexpr int kGlyphRole = Qt::UserRole + 1;

// Glyph 2 pixels from the left, vertically centred; text from 22 pixels, one
// line, "&" drawn as itself.
void paintDriveRow(QPainter* p, const QRect& r, const TControl& owner, const QString& glyphName,
                   const QString& text, const QPalette& pal, bool selected)
{
    if (selected)
        p->fillRect(r, pal.brush(QPalette::Active, QPalette::Highlight));
    const QPixmap glyph = fileControlGlyph(glyphName, owner.DesignScale());
    if (!glyph.isNull())
        p->drawPixmap(r.left() + owner.Scaled(2), r.top() + (r.height() - glyph.height()) / 2, glyph);
    p->setPen(pal.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(r.adjusted(owner.Scaled(22), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

class DriveRowDelegate : public QStyledItemDelegate {
public:
    DriveRowDelegate(TDriveComboBox* owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        p->setFont(opt.font);
        paintDriveRow(p, opt.rect, *m_owner, index.data(kGlyphRole).toString(), index.data(Qt::DisplayRole).toString(),
                      opt.palette, opt.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex&) const override
    {
        return {1, std::max(opt.fontMetrics.height(), m_owner->Scaled(13))};
    }

private:
    TDriveComboBox* m_owner;
};

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), TControl(this)
{
    setEditable(false);
    setItemDelegate(new DriveRowDelegate(this));
    const QString current = fs::currentFolder();
    const QChar letter = fs::ExtractFileDrive(current).size() == 2 ? current[0].toUpper() : QChar();
    const QList<fs::Drive> drives = fs::currentDrives();
    for (const fs::Drive& d : drives)
        if (d.letter == letter)
            m_drive = letter;
    refreshDrives();
    connect(new fs::VolumeWatcher(this), &fs::VolumeWatcher::changed, this, &TDriveComboBox::refreshDrives);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_drives.size())
            SetDrive(m_drives[index].letter);
    });
}

QString TDriveComboBox::glyphName(fs::DriveType type)
{
    switch (type) {
    case fs::DriveType::Removable: return QStringLiteral("FLOPPY");
    case fs::DriveType::Fixed: return QStringLiteral("HARD");
    case fs::DriveType::Network: return QStringLiteral("NETWORK");
    case fs::DriveType::CDRom: return QStringLiteral("CDROM");
    case fs::DriveType::Ram: return QStringLiteral("RAM");
    }
    return {};
}

// Labels and remote names follow the letter's case, hence the lower case of
// the whole text. Both come from the volume: shown safely, like names.
QString TDriveComboBox::driveText(const fs::Drive& d)
{
    QString text = QString(d.letter) + u':';
    switch (d.type) {
    case fs::DriveType::Removable:
        break; // the medium is not touched to read a label
    case fs::DriveType::Network:
        text += u' ' + (d.remoteName.isEmpty() ? u'[' + d.label + u']' : d.remoteName);
        break;
    default:
        text += QStringLiteral(" [") + d.label + u']';
        break;
    }
    return fs::shownText(text.toLower());
}

void TDriveComboBox::refreshDrives()
{
    m_drives = fs::currentDrives();
    const auto listed = std::find_if(m_drives.begin(), m_drives.end(),
                                     [&](const fs::Drive& d) { return d.letter == m_drive; });
    if (listed != m_drives.end()) {
        m_shownDrive = *listed;
    } else if (!m_drive.isNull()) {
        // Gone under the lists: listed on, not ready, in its letter's place.
        m_shownDrive.ready = false;
        const auto after = std::find_if(m_drives.begin(), m_drives.end(),
                                        [&](const fs::Drive& d) { return d.letter > m_drive; });
        m_drives.insert(after, m_shownDrive);
    }
    const QSignalBlocker block(this);
    clear();
    int shown = -1;
    for (int i = 0; i < m_drives.size(); ++i) {
        addItem(driveText(m_drives[i]));
        setItemData(i, glyphName(m_drives[i].type), kGlyphRole);
        if (m_drives[i].letter == m_drive)
            shown = i;
    }
    setCurrentIndex(shown);
}

void TDriveComboBox::SetDrive(QChar letter)
{
    const QChar up = letter.toUpper();
    if (up == m_drive)
        return;
    for (int i = 0; i < m_drives.size(); ++i) {
        if (m_drives[i].letter != up)
            continue;
        const bool leavingGone = !m_shownDrive.ready && m_shownDrive.letter == m_drive
            && !fs::driveByLetter(m_drive);
        m_drive = up;
        m_shownDrive = m_drives[i];
        setCurrentIndex(i);
        if (leavingGone)
            refreshDrives(); // the drive kept for being shown goes now
        if (m_dirList)
            m_dirList->SetDirectory(fs::driveCurrentFolder(up)); // not ready: nothing moves
        return;
    }
}

void TDriveComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const int i = currentIndex();
    if (i < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    painter.setFont(font());
    paintDriveRow(&painter, field, *this, itemData(i, kGlyphRole).toString(), itemText(i), palette(), hasFocus());
}

TDirectoryListBox* TDriveComboBox::DirList() const { return m_dirList; }

void TDriveComboBox::SetDirList(TDirectoryListBox* list)
{
    if (m_dirList && m_dirList->m_driveList == this)
        m_dirList->m_driveList = nullptr;
    m_dirList = list;
    if (m_dirList)
        m_dirList->m_driveList = this;
}

Accept TDriveComboBox::setLayoutLink(const QString& key, TControl* target)
{
    if (key == QLatin1String("DirList")) {
        return linkTo<TDirectoryListBox>(target, [this](TDirectoryListBox* t) { SetDirList(t); });
    }
    return TControl::setLayoutLink(key, target);
}

} // namespace vcl
