/*
 * Lists the system's drives in a combo box. Each row is a type glyph plus a lower-cased
 * letter-and-name text, painted by the same routine in the drop-down and in the closed box. When
 * the user chooses a drive, it becomes the shown drive and the linked folder list moves to that
 * drive's current folder. The folder list keeps a back pointer to this box, set and cleared
 * together with the DirList link.
 */
#include "filectrls/DriveComboBox.h"
#include "filectrls/DirectoryListBox.h"
#include "filectrls/Glyphs.h"
#include "fs/Paths.h"
#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace vcl {

namespace {

// Item data role holding each row's glyph name, which both painters read back.
constexpr int kGlyphRole = Qt::UserRole + 1;

// Glyph 2 pixels from the left, vertically centred; text from 22 pixels, one
// line, "&" drawn as itself.
void paintDriveRow(QPainter* p, const QRect& r, const QPixmap& glyph, const QString& text,
                   const QPalette& pal, bool selected)
{
    if (selected)
        p->fillRect(r, pal.brush(QPalette::Active, QPalette::Highlight));
    if (!glyph.isNull())
        p->drawPixmap(r.left() + 2, r.top() + (r.height() - glyph.height()) / 2, glyph);
    p->setPen(pal.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

class DriveRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        p->setFont(opt.font);
        paintDriveRow(p, opt.rect, fileControlGlyph(index.data(kGlyphRole).toString()),
                      index.data(Qt::DisplayRole).toString(), opt.palette, opt.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex&) const override
    {
        // Rows are at least 13 pixels high, and taller when the font needs it.
        return {1, std::max(opt.fontMetrics.height(), 13)};
    }
};

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent), TControl(this)
{
    setEditable(false);
    setItemDelegate(new DriveRowDelegate(this));
    refreshDrives();
    const QString current = fs::currentFolder();
    // Only a two-character drive part such as "C:" names a letter; any other form leaves no drive
    // shown.
    const QChar letter = fs::ExtractFileDrive(current).size() == 2 ? current[0].toUpper() : QChar();
    for (int i = 0; i < m_drives.size(); ++i)
        if (m_drives[i].letter == letter) {
            m_drive = letter;
            setCurrentIndex(i);
        }
    if (m_drive.isNull())
        setCurrentIndex(-1);
    // activated comes only from a user's choice, not from setCurrentIndex, so SetDrive's own index
    // changes do not loop back here.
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
    // An unlisted type gets an empty glyph name.
    return {};
}

// Labels and remote names follow the letter's case, hence the lower case of
// the whole text.
QString TDriveComboBox::driveText(const fs::Drive& d)
{
    // A fixed drive C labelled "System" gives "c: [system]". A network drive without a remote name
    // shows its label in brackets, and a removable drive A shows only "a:".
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
    return text.toLower();
}

void TDriveComboBox::refreshDrives()
{
    m_drives = fs::currentDrives();
    // Signals are blocked while the rows are rebuilt. The shown drive stays selected if it is
    // still listed; otherwise no row is selected, while m_drive is kept.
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
    // Letters are compared in upper case; the same drive again, or a letter that is not listed,
    // changes nothing.
    if (up == m_drive)
        return;
    for (int i = 0; i < m_drives.size(); ++i) {
        if (m_drives[i].letter != up)
            continue;
        m_drive = up;
        // The row changes before the folder list moves, so the box shows the new drive even when
        // that move fails.
        setCurrentIndex(i);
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
    // The style draws the frame and arrow with its own text and icon cleared. The row is then
    // painted into the edit field, highlighted while the box has focus.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const int i = currentIndex();
    if (i < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    painter.setFont(font());
    paintDriveRow(&painter, field, fileControlGlyph(itemData(i, kGlyphRole).toString()), itemText(i), palette(),
                  hasFocus());
}

TDirectoryListBox* TDriveComboBox::DirList() const { return m_dirList; }

void TDriveComboBox::SetDirList(TDirectoryListBox* list)
{
    // Mirrors the folder list's file-list link: the old list loses its back pointer only if it
    // still names this box.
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
