#pragma once
// A simulated drive D: over a temp folder, with the current folder set where
// the test wants the controls to start; the four file controls linked as the
// browser window links them.
#include "FakeVolumes.h"
#include "controls/StdControls.h"
#include "filectrls/FileControls.h"
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

inline void key(QWidget* w, int k, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

struct Browser {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    vcl::TDirectoryListBox* dirs = new vcl::TDirectoryListBox(window.get());
    vcl::TDriveComboBox* drives = new vcl::TDriveComboBox(window.get());
    vcl::TEdit* edit = new vcl::TEdit(window.get());
    vcl::TFileListBox* files = new vcl::TFileListBox(window.get());
    vcl::TFilterComboBox* filter = new vcl::TFilterComboBox(window.get());

    Browser()
    {
        edit->setText("*.bmp;*.ico;*.wmf;*.emf");
        files->SetMask("*.bmp;*.ico;*.wmf;*.emf");
        filter->SetFilter("Image Files (*.bmp, *.ico, *.wmf, *.emf)|*.bmp;*.ico;*.wmf;*.emf|Bitmap Files "
                          "(*.bmp)|*.bmp|Icons (*.ico)|*.ico|Metafiles (*.wmf, *.emf)|*.wmf;*.emf|All files "
                          "(*.*)|*.*");
        dirs->SetFileList(files);
        drives->SetDirList(dirs);
        files->SetFileEdit(edit);
        filter->SetFileList(files);
    }
};

class DriveD : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = QFileInfo(tmp.path()).canonicalFilePath();
        drives.emplace(root, "Work");
    }
    void TearDown() override { drives.reset(); }
    void mkdirs(const QString& rel) { ASSERT_TRUE(QDir(root).mkpath(rel)); }
    void touch(const QString& rel)
    {
        QFile f(root + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void startIn(const QString& drivePath) { ASSERT_TRUE(vcl::fs::setCurrentFolder(drivePath)); }

    QTemporaryDir tmp;
    QString root;
    std::optional<testsupport::FakeVolumes> drives;
};
