// Long and odd listings: a mask whose pieces repeat, names that are not
// UTF-8 or hold controls and separators, readings that take a while.
#include "FileControlsFixture.h"
#include "fs/FileNames.h"
#include <QElapsedTimer>
#include <fcntl.h>
#include <unistd.h>

using namespace vcl;

namespace {

class Listing : public DriveD {
protected:
    void touchRaw(const QByteArray& relName)
    {
        const int fd = ::open((QFile::encodeName(root) + "/" + relName).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << relName.toHex().toStdString();
        ::write(fd, relName.constData(), size_t(relName.size())); // tells the files apart
        ::close(fd);
    }
    // The bytes of the file a drive-form path opens.
    QByteArray contentOf(const QString& drivePath)
    {
        const std::optional<QString> real = fs::toRealPath(drivePath);
        const std::optional<QByteArray> native = real ? fs::encodeNativeName(*real) : std::nullopt;
        if (!native)
            return "(no path)";
        QFile f;
        const int fd = ::open(native->constData(), O_RDONLY);
        if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return "(not opened)";
        return f.readAll();
    }
    static QStringList shown(const TFileListBox& list)
    {
        QStringList out;
        for (int i = 0; i < list.ItemCount(); ++i)
            out << list.model()->index(i, 0).data().toString();
        return out;
    }
};

// "a name matching k pieces is listed k times": k rows the keys walk
// through, one name behind them, and the name searched finds its first copy.
TEST_F(Listing, CopiesAreRowsOfOneName)
{
    for (const char* f : {"a.bmp", "b.bmp", "c.ico"})
        touch(f);
    startIn("D:\\");
    Browser b;
    b.files->SetMask("*.bmp;A*;*.BMP;x*");
    EXPECT_EQ(b.files->Items(), QStringList({"a.bmp", "a.bmp", "a.bmp", "b.bmp", "b.bmp"}));

    QStringList log;
    b.files->OnClick = [&](TObject*) { log << QString::number(b.files->ItemIndex()) + " " + b.files->FileName(); };
    for (int k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Home})
        key(b.files, k);
    EXPECT_EQ(log, QStringList({"0 D:\\a.bmp", "1 D:\\a.bmp", "2 D:\\a.bmp", "3 D:\\b.bmp", "4 D:\\b.bmp",
                                "0 D:\\a.bmp"}));
    key(b.files, Qt::Key_B, "b");
    EXPECT_EQ(b.files->ItemIndex(), 3);
    EXPECT_TRUE(b.files->SelectFileByName("B.BMP"));
    EXPECT_EQ(b.files->ItemIndex(), 3);

    // A pasted mask of a thousand repeats: a thousand rows per name, at the
    // cost of one count each.
    b.files->SetMask(QString("*;").repeated(1000));
    EXPECT_EQ(b.files->ItemCount(), 3000);
    key(b.files, Qt::Key_End);
    EXPECT_EQ(b.files->ItemIndex(), 2999);
    EXPECT_EQ(b.files->FileName(), "D:\\c.ico");
    key(b.files, Qt::Key_C, "c");
    EXPECT_EQ(b.files->ItemIndex(), 2000);
    EXPECT_EQ(b.edit->text(), "c.ico");
}

// Every file is listed; what can't be shown as it is, is shown escaped, in
// the list and the entry line; typing the shown form finds the file, and the
// full path opens that very file.
TEST_F(Listing, OddNamesAreListedShownSafelyAndOpened)
{
    mkdirs("odd");
    const QByteArray names[] = {"odd/caf\xe9.bmp", "odd/caf\xc3\xa9.bmp", "odd/tab\there.bmp",
                                "odd/line\nbreak.bmp", "odd/a:b\\c.bmp", "odd/plain.bmp"};
    for (const QByteArray& n : names)
        touchRaw(n);
    startIn("D:\\odd");
    Browser b;
    const QStringList want = {QString::fromUtf16(u"a\uFFFD3Ab\uFFFD5Cc.bmp"), QString::fromUtf16(u"caf\uFFFDE9.bmp"),
                              QString::fromUtf16(u"café.bmp"), QString::fromUtf16(u"line\u240Abreak.bmp"),
                              "plain.bmp", QString::fromUtf16(u"tab\u2409here.bmp")};
    QStringList got = shown(*b.files);
    got.sort();
    QStringList sortedWant = want;
    sortedWant.sort();
    ASSERT_EQ(got, sortedWant);

    for (const QByteArray& n : names) {
        const QString shownName = fs::shownText(fs::decodeDriveName(n.mid(4)));
        SCOPED_TRACE(shownName.toStdString());
        // Picked in the list: the entry line gets the shown form.
        b.files->setFocus();
        key(b.files, Qt::Key_Home);
        while (b.files->model()->index(b.files->ItemIndex(), 0).data().toString() != shownName
               && b.files->ItemIndex() + 1 < b.files->ItemCount())
            key(b.files, Qt::Key_Down);
        EXPECT_EQ(b.edit->text(), shownName);
        EXPECT_EQ(contentOf(b.files->FileName()), n);
        // Typed back: the same file.
        b.files->SetItemIndex(-1);
        b.files->ApplyFilePath(shownName);
        EXPECT_EQ(contentOf(b.files->FileName()), n);
        EXPECT_EQ(b.edit->text(), shownName);
        // The full path as shown is the selected file: nothing happens.
        b.files->ApplyFilePath(fs::shownText(b.files->FileName()));
        EXPECT_EQ(contentOf(b.files->FileName()), n);
    }

    // A folder with such a name is entered and listed too.
    mkdirs("odd/sub");
    ASSERT_EQ(::rename(QFile::encodeName(root + "/odd/sub").constData(),
                       (QFile::encodeName(root) + "/odd/d\xe9j\xe0").constData()),
              0);
    touchRaw("odd/d\xe9j\xe0/in.bmp");
    b.dirs->SetDirectory("D:\\odd");
    const int row = int(b.dirs->ItemCount() - 1);
    EXPECT_EQ(b.dirs->ItemText(row), QString::fromUtf16(u"d\uFFFDE9j\uFFFDE0"));
    b.dirs->OpenItem(row);
    EXPECT_EQ(b.files->Items(), QStringList({"in.bmp"}));
    b.files->SetItemIndex(0);
    EXPECT_EQ(contentOf(b.files->FileName()), "odd/d\xe9j\xe0/in.bmp");
}

// A reading hands the mask to the entry line at once and the rows when it
// ends, whether it ends at once or after the list went back to the loop; a
// list destroyed while reading leaves nothing behind.
TEST_F(Listing, LongReadingsFillTheListWhenTheyEnd)
{
    mkdirs("many");
    const QByteArray base = QFile::encodeName(root) + "/many/";
    for (int i = 0; i < 20000; ++i) {
        const int fd = ::open((base + "f" + QByteArray::number(i) + ".bmp").constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    startIn("D:\\many");
    {
        Browser doomed;
        doomed.files->SetMask("*.bmp;*");
    } // destroyed with its reading under way, or just done

    Browser b;
    b.files->Update();
    b.files->SetMask("*;*;*");
    EXPECT_EQ(b.edit->text(), "*;*;*");
    QElapsedTimer t;
    t.start();
    while (b.files->model()->rowCount() != 60000 && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(b.files->model()->rowCount(), 60000);
    EXPECT_EQ(b.files->ItemIndex(), -1);

    // Asking waits for the reading.
    b.files->SetMask("f1*");
    EXPECT_EQ(b.files->ItemCount(), 11111);
}

} // namespace
