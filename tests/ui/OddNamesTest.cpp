// Files whose names hold control characters or bytes that are not UTF-8:
// listed, opened, and named safely in the title bar.
#include "AppFixture.h"
#include "PictureFiles.h"
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

using namespace testsupport;

namespace {

class OddNames : public AppFixture {
protected:
    // Names like these cannot be passed through a QString path, so each file is created with POSIX
    // open on the byte name appended to the encoded folder path. A failed ASSERT here returns from
    // populate and leaves the folder short.
    void populate(const QString& d) override
    {
        // Written through the raw bytes: no QString can name them.
        const QByteArray picture = bmp24(7, 3, QColor(Qt::red));
        // Each name holds bytes a plain listing cannot show as they are: a newline and a tab, and
        // a byte that is not valid UTF-8.
        for (const QByteArray& name : {QByteArray("line\nbreak\t.bmp"), QByteArray("caf\xe9.bmp")}) {
            const int fd = ::open((QFile::encodeName(d) + "/" + name).constData(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, picture.constData(), size_t(picture.size())), picture.size());
            ::close(fd);
        }
    }

    // The row is found by the text the list displays, not by the file's bytes, because the
    // displayed form differs from the name on disk.
    void click(const QString& shownName)
    {
        vcl::TFileListBox* list = ImageForm->FileListBox1;
        int row = -1;
        for (int i = 0; i < list->ItemCount() && row < 0; ++i)
            if (list->model()->index(i, 0).data().toString() == shownName)
                row = i;
        ASSERT_GE(row, 0) << shownName.toStdString();
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // The click's handlers run before the caller checks the caption.
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(OddNames, CaptionShowsTheNameAsTheListDoes)
{
    // The list shows the newline and tab as their Unicode control-picture symbols, and the invalid
    // byte as a replacement character followed by its hex digits. The caption and entry line must
    // use this same form.
    for (const QString& shown : {QString::fromUtf16(u"line\u240Abreak\u2409.bmp"), QString::fromUtf16(u"caf\uFFFDE9.bmp")}) {
        SCOPED_TRACE(shown.toStdString());
        click(shown);
        // The 7 x 3 comes from the bitmap written in populate.
        EXPECT_EQ(ImageForm->Caption(), "Kelpora - " + shown + " (7 x 3)");
        EXPECT_EQ(ViewForm->Caption(), ImageForm->Caption());
        EXPECT_EQ(ImageForm->FileEdit->Text(), shown);
    }
}
