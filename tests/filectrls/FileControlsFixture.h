#pragma once
// A simulated drive D: over a temp folder, with the current folder set where
// the test wants the controls to start.
#include "FakeVolumes.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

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
