/*
 * Tests the linked file-browsing controls (folder list, drive combo, file list, entry line and
 * filter combo) over the fixture's simulated drive D:. Each test builds the folders it needs,
 * calls startIn before making a Browser, and then checks the lists' first reading starts there.
 * Keys and clicks go through QApplication::sendEvent, which delivers them at once, so the
 * assertion right after an event sees its effects. The checks cover what each list shows, what the
 * entry line holds, which OnClick calls fire and in what order.
 */
#include "FileControlsFixture.h"
#include "controls/EventGuard.h"
#include "controls/StdControls.h"
#include "filectrls/FileControls.h"
#include <QApplication>
#include <QKeyEvent>
#include <memory>
#include <stdexcept>
#include <unistd.h>

using namespace vcl;

namespace {

// Sends a key press with no release. For incremental search the typed character goes in text;
// navigation keys leave it empty.
void key(QWidget* w, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// One of each control, all children of window, so dropping the unique_ptr deletes them together.
// The links run drive list to folder list, folder list to file list, file list to entry line, and
// filter to file list.
struct Browser {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TDirectoryListBox* dirs = new TDirectoryListBox(window.get());
    TDriveComboBox* drives = new TDriveComboBox(window.get());
    TEdit* edit = new TEdit(window.get());
    TFileListBox* files = new TFileListBox(window.get());
    TFilterComboBox* filter = new TFilterComboBox(window.get());

    Browser()
    {
        // The entry line starts with the file list's mask, so tests can tell when a reading writes
        // the mask back, for instance after Update.
        edit->setText("*.bmp;*.ico;*.wmf;*.emf");
        files->SetMask("*.bmp;*.ico;*.wmf;*.emf");
        // Entries are description|mask pairs, indexed 0 to 4: Image Files, Bitmap, Icons,
        // Metafiles, All files. PickEntry(2) therefore means *.ico, and PickEntry(4) means *.*.
        filter->SetFilter("Image Files (*.bmp, *.ico, *.wmf, *.emf)|*.bmp;*.ico;*.wmf;*.emf|Bitmap Files "
                          "(*.bmp)|*.bmp|Icons (*.ico)|*.ico|Metafiles (*.wmf, *.emf)|*.wmf;*.emf|All files "
                          "(*.*)|*.*");
        dirs->SetFileList(files);
        drives->SetDirList(dirs);
        files->SetFileEdit(edit);
        filter->SetFileList(files);
    }
};

// Pics/Sub holds three visible subfolders in mixed case and a hidden one. It also has matching
// files in mixed case, a name that only ends in .txt after .bmp, a hidden .bmp and a text file.
// top.bmp sits alone at the drive root.
class FileControls : public DriveD {
protected:
    void SetUp() override
    {
        DriveD::SetUp();
        mkdirs("Pics/Sub/Deeper");
        mkdirs("Pics/Sub/beta");
        mkdirs("Pics/Sub/Alpha");
        mkdirs("Pics/Sub/.cache");
        // Files are created out of order, so the case-blind order a, B, c, d seen later comes from
        // the control, not from creation.
        for (const char* f : {"c.wmf", "a.bmp", "B.ICO", "d.emf", "a.bmp.txt", ".secret.bmp", "notes.txt"})
            touch(QString("Pics/Sub/") + f);
        touch("top.bmp");
    }
};

TEST_F(FileControls, StartInNestedFolder)
{
    startIn("D:\\Pics\\Sub");
    Browser b;
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics\\Sub");
    EXPECT_EQ(b.files->Directory(), "D:\\Pics\\Sub");
    // The drive combo reports a lower-case letter, while the paths carry upper-case D:.
    EXPECT_EQ(b.drives->Drive(), QChar('d'));
    // With no pick made yet, the filter shows its first entry.
    EXPECT_EQ(b.filter->currentText(), "Image Files (*.bmp, *.ico, *.wmf, *.emf)");

    using G = TDirectoryListBox::Glyph;
    struct Row {
        const char* text;
        int indent;
        G glyph;
    };
    // Subfolders sit at 4 x (count of "\" + 1) + 2.
    const Row want[] = {{"D:\\", 2, G::Open},    {"Pics", 6, G::Open},   {"Sub", 10, G::Current},
                        {"Alpha", 14, G::Closed}, {"beta", 14, G::Closed}, {"Deeper", 14, G::Closed}};
    // Rows are the path's ancestors opened down to the current folder, then its subfolders sorted
    // without case, with .cache left out. For D:\Pics\Sub, two backslashes give 4 x 3 + 2 = 14 for
    // each subfolder.
    ASSERT_EQ(b.dirs->ItemCount(), int(std::size(want)));
    for (int i = 0; i < b.dirs->ItemCount(); ++i) {
        EXPECT_EQ(b.dirs->ItemText(i), want[i].text);
        EXPECT_EQ(b.dirs->ItemIndent(i), want[i].indent) << i;
        EXPECT_EQ(b.dirs->ItemGlyph(i), want[i].glyph) << i;
    }
    // The current folder's row, Sub at index 2, is the selected one.
    EXPECT_EQ(b.dirs->ItemIndex(), 2);

    // Hidden files and a.bmp.txt stay out; nothing is selected.
    EXPECT_EQ(b.files->Items(), QStringList({"a.bmp", "B.ICO", "c.wmf", "d.emf"}));
    // A fresh reading selects nothing, so FileName is empty.
    EXPECT_EQ(b.files->ItemIndex(), -1);
    EXPECT_EQ(b.files->FileName(), "");
}

TEST_F(FileControls, RootItemIsCurrentAndSubfoldersIndentFurther)
{
    startIn("D:\\");
    Browser b;
    ASSERT_EQ(b.dirs->ItemCount(), 2);
    // At the root, the drive row is itself the current folder, so it gets Current rather than
    // Open.
    EXPECT_EQ(b.dirs->ItemGlyph(0), TDirectoryListBox::Glyph::Current);
    EXPECT_EQ(b.dirs->ItemIndent(1), 10);
    EXPECT_EQ(b.files->Items(), QStringList({"top.bmp"}));
    b.files->SetItemIndex(0);
    // FileName joins folder and item without doubling the root's backslash.
    EXPECT_EQ(b.files->FileName(), "D:\\top.bmp");
}

TEST_F(FileControls, OpeningItemsMovesFolderAndFileList)
{
    startIn("D:\\Pics\\Sub");
    Browser b;
    b.dirs->SetItemIndex(5); // Deeper
    // Return opens the selected row. The folder list rebuilds, the linked file list follows, and
    // the process current folder moves as well.
    key(b.dirs, Qt::Key_Return);
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics\\Sub\\Deeper");
    EXPECT_EQ(b.files->Directory(), "D:\\Pics\\Sub\\Deeper");
    // After rebuilding, Deeper is row 3: D:\, Pics, Sub, Deeper.
    EXPECT_EQ(b.dirs->ItemIndex(), 3);
    EXPECT_EQ(vcl::fs::currentFolder(), "D:\\Pics\\Sub\\Deeper");

    // Row 1 is Pics. A double-click on its centre opens it just as Return did.
    const QRect r = b.dirs->visualRect(b.dirs->model()->index(1, 0));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, r.center(), b.dirs->viewport()->mapToGlobal(r.center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.dirs->viewport(), &dbl);
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics");
    // The reread file list writes its mask, not a file name, into the entry line.
    EXPECT_EQ(b.edit->text(), "*.bmp;*.ico;*.wmf;*.emf");
}

TEST_F(FileControls, FilterPicksSetTheMaskAndWriteIt)
{
    startIn("D:\\Pics\\Sub");
    Browser b;
    // Icons maps to *.ico. Matching ignores case, so B.ICO is listed, and the mask goes into the
    // entry line selected.
    b.filter->PickEntry(2);
    EXPECT_EQ(b.files->Items(), QStringList({"B.ICO"}));
    EXPECT_EQ(b.edit->text(), "*.ico");
    EXPECT_EQ(b.edit->selectedText(), "*.ico");
    b.filter->PickEntry(4);
    // All files lists a.bmp.txt and notes.txt as well, but still no hidden file.
    EXPECT_EQ(b.files->Items(), QStringList({"a.bmp", "a.bmp.txt", "B.ICO", "c.wmf", "d.emf", "notes.txt"}));

    // A mask set elsewhere is not followed by the filter list; an equal mask
    // reads nothing, a mask differing in case reads again.
    b.files->SetItemIndex(0);
    // *.* equals the current mask, so nothing is reread and row 0 stays selected.
    b.files->SetMask("*.*");
    EXPECT_EQ(b.files->ItemIndex(), 0);
    // A different mask rereads, which clears the selection to -1.
    b.files->SetMask("*.BMP");
    EXPECT_EQ(b.files->ItemIndex(), -1);
    EXPECT_EQ(b.filter->currentIndex(), 4);
    EXPECT_EQ(b.filter->Mask(), "*.*");
}

TEST_F(FileControls, ArrowKeysRaiseClickThenWriteTheEntryLine)
{
    startIn("D:\\Pics\\Sub");
    Browser b;
    QStringList log;
    // The handler records FileName and the entry line. This shows that the selection and click
    // come first and the entry line is written after the handler returns.
    b.files->OnClick = [&](TObject*) { log << "click " + b.files->FileName() + " edit=" + b.edit->text(); };
    b.files->setFocus();
    key(b.files, Qt::Key_Down);
    key(b.files, Qt::Key_Down);
    key(b.files, Qt::Key_Up);
    // The first Down from no selection lands on row 0 while the edit still holds the mask. Each
    // later click sees the previous file's name.
    EXPECT_EQ(log, QStringList({"click D:\\Pics\\Sub\\a.bmp edit=*.bmp;*.ico;*.wmf;*.emf",
                                "click D:\\Pics\\Sub\\B.ICO edit=a.bmp", "click D:\\Pics\\Sub\\a.bmp edit=B.ICO"}));
    EXPECT_EQ(b.edit->text(), "a.bmp");
    EXPECT_EQ(b.edit->selectedText(), "a.bmp");

    // Reading again clears the selection and writes the mask.
    b.files->Update();
    EXPECT_EQ(b.files->ItemIndex(), -1);
    EXPECT_EQ(b.edit->selectedText(), "*.bmp;*.ico;*.wmf;*.emf");

    // A program selection by name writes the entry line without a click.
    log.clear();
    // The name lookup ignores case, and the entry line gets the listed spelling, c.wmf.
    EXPECT_TRUE(b.files->SelectFileByName("c.WMF"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(b.edit->text(), "c.wmf");
    // An unknown name returns false.
    EXPECT_FALSE(b.files->SelectFileByName("nosuch.bmp"));
}

TEST_F(FileControls, HandlerThatRaisesLeavesTheEntryLine)
{
    startIn("D:\\Pics\\Sub");
    Browser b;
    // A reporter that does nothing swallows the handler's exception. The previous reporter is
    // restored at the end.
    auto old = setErrorReporter([](const std::exception&) {});
    b.files->OnClick = [](TObject*) { throw std::runtime_error("bad picture"); };
    key(b.files, Qt::Key_Down);
    // The selection moves before the handler runs, but the throw stops the entry-line write.
    EXPECT_EQ(b.files->ItemIndex(), 0);
    EXPECT_EQ(b.edit->text(), "*.bmp;*.ico;*.wmf;*.emf");
    b.files->OnClick = nullptr;
    // With no handler, Down moves to row 1 and writes its name.
    key(b.files, Qt::Key_Down);
    EXPECT_EQ(b.edit->text(), "B.ICO");
    setErrorReporter(old);
}

TEST_F(FileControls, PrefixSearchStartsAfreshAfter499ms)
{
    mkdirs("Fruit");
    for (const char* f : {"apple.bmp", "Apricot.bmp", "banana.bmp", "blue.bmp", "cherry.bmp"})
        touch(QString("Fruit/") + f);
    startIn("D:\\Fruit");
    Browser b;
    qint64 now = 10'000;
    // The list's clock reads now, which each step sets before its key, so gaps are exact.
    b.files->SetClock([&] { return now; });
    QStringList clicks;
    b.files->OnClick = [&](TObject*) { clicks << b.files->Items()[b.files->ItemIndex()]; };
    struct Step {
        qint64 at;
        int key;
        const char* text;
        const char* selected;
    };
    // A gap of 499 continues the prefix and 500 starts a fresh one. "apr" matches Apricot without
    // case, and "aprb" matches nothing, so the selection stays. The first Backspace at 1700 trims
    // "bl" to "b", and the second leaves an empty prefix, which selects the first item.
    const Step steps[] = {
        {0, Qt::Key_A, "a", "apple.bmp"},     {100, Qt::Key_P, "p", "apple.bmp"},
        {200, Qt::Key_R, "r", "Apricot.bmp"}, {699, Qt::Key_B, "b", "Apricot.bmp"}, // "aprb": no match
        {1199, Qt::Key_B, "b", "banana.bmp"}, {1698, Qt::Key_L, "l", "blue.bmp"},
        {1700, Qt::Key_Backspace, "", "banana.bmp"}, {1750, Qt::Key_Backspace, "", "apple.bmp"},
        {2600, Qt::Key_C, "c", "cherry.bmp"},
        // Backspace after a pause: a fresh, empty prefix selects the first item.
        {3200, Qt::Key_Backspace, "", "apple.bmp"},
    };
    for (const Step& s : steps) {
        now = 10'000 + s.at;
        key(b.files, s.key, s.text);
        EXPECT_EQ(b.files->Items()[b.files->ItemIndex()], s.selected) << s.at;
    }
    // Clicks fire only on a change of selection. The p step (still apple) and the no-match b step
    // raise none, so ten steps give eight clicks.
    EXPECT_EQ(clicks, QStringList({"apple.bmp", "Apricot.bmp", "banana.bmp", "blue.bmp", "banana.bmp", "apple.bmp",
                                "cherry.bmp", "apple.bmp"}));
}

TEST_F(FileControls, FoldersThatCantBeEnteredChangeNothing)
{
    mkdirs("Gone");
    mkdirs("Locked");
    touch("Locked/x.bmp");
    startIn("D:\\");
    Browser b;
    const int items = b.dirs->ItemCount();
    // Gone is deleted after the lists were read, so it can no longer be entered.
    ASSERT_TRUE(QDir(root + "/Gone").removeRecursively());
    // The failed move leaves the path and the rows as they were.
    EXPECT_FALSE(b.dirs->SetDirectory("D:\\Gone"));
    EXPECT_EQ(b.dirs->Directory(), "D:\\");
    EXPECT_EQ(b.dirs->ItemCount(), items);

    // The file list itself shows an unreadable folder as empty.
    b.files->SetDirectory("D:\\Gone");
    EXPECT_TRUE(b.files->Items().isEmpty());

    // Root ignores permission bits, so the locked case can't be checked then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions don't apply to root";
    // With no permission bits at all, the folder can't be listed or entered.
    QFile::setPermissions(root + "/Locked", {});
    EXPECT_FALSE(b.dirs->SetDirectory("D:\\Locked"));
    EXPECT_EQ(b.dirs->Directory(), "D:\\");
    // Owner bits are given back so the temporary folder can be removed.
    QFile::setPermissions(root + "/Locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A typed path moves the folder and drive lists linked to the file list,
// wherever they live; lists no longer linked stay where they are.
TEST_F(FileControls, TypedPathMovesTheListsLinkedToTheFileList)
{
    startIn("D:\\Pics");
    // The lists live in separate windows and are linked only through the Set calls.
    QWidget folderWindow, fileWindow;
    auto* dirs = new TDirectoryListBox(&folderWindow);
    auto* drives = new TDriveComboBox(&folderWindow);
    auto* files = new TFileListBox(&fileWindow);
    drives->SetDirList(dirs);
    dirs->SetFileList(files);
    EXPECT_EQ(files->FolderList(), dirs);
    EXPECT_EQ(dirs->DriveList(), drives);

    // A typed folder moves the linked folder list, which in turn moves the file list.
    files->ApplyFilePath("D:\\Pics\\Sub");
    EXPECT_EQ(dirs->Directory(), "D:\\Pics\\Sub");
    EXPECT_EQ(files->Directory(), "D:\\Pics\\Sub");
    files->ApplyFilePath("C:\\");
    EXPECT_EQ(drives->Drive(), QChar('c'));
    EXPECT_EQ(dirs->Directory(), "C:\\");
    EXPECT_EQ(files->Directory(), "C:\\");

    // Unlinking also clears the file list's reference back to the folder list.
    dirs->SetFileList(nullptr);
    EXPECT_EQ(files->FolderList(), nullptr);
    files->ApplyFilePath("D:\\Pics");
    EXPECT_EQ(files->Directory(), "D:\\Pics");
    EXPECT_EQ(dirs->Directory(), "C:\\");

    // A folder list that goes away leaves no reference behind.
    dirs->SetFileList(files);
    // Deleting the folder list clears both the file list's and the drive list's pointers to it. A
    // typed path then moves only the file list.
    delete dirs;
    EXPECT_EQ(files->FolderList(), nullptr);
    EXPECT_EQ(drives->DirList(), nullptr);
    files->ApplyFilePath("D:\\Pics\\Sub");
    EXPECT_EQ(files->Directory(), "D:\\Pics\\Sub");
}

TEST_F(FileControls, DriveListTextsAndNotReadyDrive)
{
    // These add a removable drive with no medium and a network share, making four drives with C
    // and D.
    drives->add(testsupport::removableWithoutMedium(root + "/usb"));
    drives->add(testsupport::networkShare(root + "/net", "//Server/Pics"));
    mkdirs("Pics");
    startIn("D:\\Pics");
    Browser b;
    QStringList texts;
    for (int i = 0; i < b.drives->count(); ++i)
        texts << b.drives->itemText(i);
    ASSERT_EQ(texts.size(), 4);
    // The texts are lower-case: the letter, then the label in brackets, the share with
    // backslashes, or nothing for a drive with no medium.
    EXPECT_EQ(texts[1], "d: [work]");
    EXPECT_EQ(texts[2], "e: \\\\server\\pics");
    EXPECT_EQ(texts[3], "f:");

    // Not ready: the drive list shows F while the folder list stays.
    b.drives->SetDrive('f');
    EXPECT_EQ(b.drives->Drive(), QChar('f'));
    EXPECT_EQ(b.drives->currentText(), "f:");
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics");
    EXPECT_EQ(b.files->Directory(), "D:\\Pics");

    // Back on D: the folder list returns to D's current folder.
    b.drives->SetDrive('D');
    // Each drive keeps its own current folder. Going back to D restores D:\Pics, and C goes to C's
    // remembered folder.
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics");
    b.drives->SetDrive('C');
    EXPECT_EQ(b.dirs->Directory(), vcl::fs::driveCurrentFolder('C'));
    EXPECT_EQ(b.files->Directory(), b.dirs->Directory());
}

} // namespace
