/*
 * Tests listFiles, findSubfolders and sortNames against a temporary folder of awkward entries.
 * These include a name with a byte that isn't UTF-8, names holding ':' and '\', a FIFO, a folder
 * named like a file, hidden entries, and symlinks that are valid, dangling, looping or pointing at
 * folders. listFiles returns an optional FileListing: names plus a parallel copies count. It gives
 * nullopt when cancelled or when the folder can't be read.
 */
#include "fs/DirSearch.h"
#include "fs/NameOrder.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vcl::fs;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
}

void touchRaw(const QByteArray& path)
{
    // fopen takes the raw bytes, so a name with no valid decoding is created as it stands.
    FILE* f = std::fopen(path.constData(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
}

class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.path();
        for (const char* n : {"b.bmp", "A.BMP", "c.ico", "a.bmp.txt", ".hidden.bmp", "x:y.bmp", "x\\y.bmp"})
            touch(dir + "/" + n);
        const QByteArray raw = QFile::encodeName(dir);
        touchRaw(raw + "/bad\xff.bmp");
        ::mkfifo(raw + "/pipe.bmp", 0644);
        QDir(dir).mkdir("folder.bmp");
        QDir(dir).mkdir(".git");
        QDir(dir).mkdir("Zeta");
        QDir(dir).mkdir("alpha");
        ::symlink("b.bmp", raw + "/link.bmp");
        ::symlink("missing", raw + "/dangling.bmp");
        ::symlink("loop.bmp", raw + "/loop.bmp");
        ::symlink("alpha", raw + "/linkdir");
        ::symlink(".", raw + "/self");
    }
    // The undecodable name is beyond QDir's own clean-up.
    void TearDown() override { std::filesystem::remove_all(QFile::encodeName(dir).toStdString()); }
    QTemporaryDir tmp;
    QString dir;
};

// Each name once, with its copies; "name:count" where the count isn't 1.
QStringList listed(const QString& dir, const QString& mask)
{
    // One string per name. For the mask "b.bmp;B.BMP", b.bmp matches both pieces and shows as
    // "b.bmp:2".
    const std::optional<FileListing> l = listFiles(dir, mask);
    if (!l)
        return {"(none)"};
    QStringList out;
    for (qsizetype i = 0; i < l->names.size(); ++i)
        out << (l->copies[size_t(i)] == 1 ? l->names[i] : l->names[i] + ":" + QString::number(l->copies[size_t(i)]));
    return out;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Every regular, visible file is listed, whatever bytes its name holds;
// where odd names sort depends on the locale, so those are compared as sets.
TEST_F(FolderFixture, FilesUnderMaskSortedWithoutCase)
{
    // Only regular, visible files appear: the folder, the FIFO, the hidden file and the dangling
    // or looping links are absent. link.bmp counts through its target, and ?.bmp matches A.BMP
    // because case is ignored.
    EXPECT_EQ(listed(dir, "*.ico;?.bmp;l*"), QStringList({"A.BMP", "b.bmp", "c.ico", "link.bmp"}));
    // Undecodable bytes and the drive form's separators come back as 0xDC00 plus the byte: 0xFF,
    // ':' 0x3A and '\' 0x5C.
    const QString bad = QString("bad") + QChar(0xDCFF) + ".bmp";
    const QString colon = QString("x") + QChar(0xDC3A) + "y.bmp";
    const QString backslash = QString("x") + QChar(0xDC5C) + "y.bmp";
    EXPECT_EQ(sorted(listed(dir, "*.bmp")), sorted({"A.BMP", "b.bmp", bad, "link.bmp", colon, backslash}));
    // a.bmp.txt sorts between A.BMP and b.bmp because the order ignores case.
    EXPECT_EQ(listed(dir, "*.*").mid(0, 3), QStringList({"A.BMP", "a.bmp.txt", "b.bmp"}));
    EXPECT_EQ(listed(dir, "b.bmp;B.BMP"), QStringList({"b.bmp:2"}));
    // An empty mask is still a successful reading, with no names, not nullopt.
    EXPECT_EQ(listed(dir, ""), QStringList());
    // A pasted mask of repeats: counts, not copies.
    EXPECT_EQ(sorted(listed(dir, QString("*;").repeated(1000) + "C.ICO")),
              sorted({"A.BMP:1000", "a.bmp.txt:1000", "b.bmp:1000", bad + ":1000", "c.ico:1001", "link.bmp:1000",
                      colon + ":1000", backslash + ":1000"}));
}

TEST_F(FolderFixture, CancelledReadingGivesNothing)
{
    // The flag is already set, so the reading gives nullopt.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(listFiles(dir, "*.*", &cancel));
}

TEST_F(FolderFixture, SubfoldersSkipHiddenAndFollowLinks)
{
    // .git is skipped. linkdir and self count as folders through their links, and Zeta sorts last
    // because case is ignored.
    EXPECT_EQ(findSubfolders(dir).value(), QStringList({"alpha", "folder.bmp", "linkdir", "self", "Zeta"}));
}

TEST(DirSearch, MissingOrUnreadableFolderGivesNothing)
{
    EXPECT_FALSE(listFiles("/nonexistent/kelpora", "*.*"));
    QTemporaryDir tmp;
    const QString locked = tmp.path() + "/locked";
    QDir().mkdir(locked);
    ::chmod(QFile::encodeName(locked), 0);
    // chmod 0 doesn't stop root, so the unreadable case is only checked for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(findSubfolders(locked));
    }
    ::chmod(QFile::encodeName(locked), 0755);
}

TEST(NameOrder, CaseInsensitiveAndStable)
{
    QStringList names = {"b", "B", "a", "C", "A", "ab"};
    sortNames(names);
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(names.mid(0, 2).join(',').toLower(), "a,a");
    EXPECT_EQ(names[2], "ab");
    EXPECT_EQ(names.mid(3, 2).join(',').toLower(), "b,b");
    EXPECT_EQ(names[5], "C");
    QStringList again = {"B", "b", "A", "a", "ab", "C"};
    sortNames(again);
    // Sorting another arrangement of the same names gives an identical list, so ties between case
    // variants always settle the same way.
    EXPECT_EQ(again, names);
}

} // namespace
