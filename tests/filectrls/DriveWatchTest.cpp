// The drive list follows the mount table while the program runs.
#include "FileControlsFixture.h"
#include "fs/VolumeWatcher.h"

using namespace vcl;

namespace {

QStringList driveTexts(const TDriveComboBox& d)
{
    QStringList out;
    for (int i = 0; i < d.count(); ++i)
        out << d.itemText(i);
    return out;
}

using DriveWatch = DriveD;

TEST_F(DriveWatch, MountsAppearAndUnmountsGoExceptTheDriveShown)
{
    mkdirs("Pics");
    mkdirs("stick");
    startIn("D:\\Pics");
    Browser b;
    EXPECT_EQ(driveTexts(*b.drives).mid(1), QStringList({"d: [work]"}));

    // A stick is mounted: listed in its place; the other lists don't move.
    fs::VolumeInfo stick = testsupport::removableWithoutMedium(root + "/stick");
    stick.ready = true;
    drives->add(stick);
    fs::VolumeWatcher::announceChange();
    EXPECT_EQ(driveTexts(*b.drives).mid(1), QStringList({"d: [work]", "e:"}));
    EXPECT_EQ(b.drives->Drive(), QChar('d'));
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics");
    b.drives->SetDrive('e');
    EXPECT_EQ(b.dirs->Directory(), "E:\\");

    // The drive shown is unmounted: it stays, the lists stay, nothing is said.
    drives->remove(root + "/stick");
    fs::VolumeWatcher::announceChange();
    EXPECT_EQ(driveTexts(*b.drives).mid(1), QStringList({"d: [work]", "e:"}));
    EXPECT_EQ(b.drives->currentText(), "e:");
    EXPECT_EQ(b.dirs->Directory(), "E:\\");
    b.dirs->OpenItem(0);
    EXPECT_EQ(b.dirs->Directory(), "E:\\");
    b.files->Update();
    EXPECT_EQ(b.files->ItemCount(), 0);

    // Picking another drive lets it go.
    b.drives->SetDrive('d');
    EXPECT_EQ(b.dirs->Directory(), "D:\\Pics");
    EXPECT_EQ(driveTexts(*b.drives).mid(1), QStringList({"d: [work]"}));

    // Mounted again at the same place: the same letter.
    drives->add(stick);
    fs::VolumeWatcher::announceChange();
    EXPECT_EQ(driveTexts(*b.drives).mid(1), QStringList({"d: [work]", "e:"}));
}

} // namespace
