#pragma once
// A run of the program's start-up in folders of its own: a copy of the data
// folder (with the palettes' pictures), a temporary folder for the working
// databases and a home for the settings store; the environment and the
// conversion state come back after.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "geometry/coords.h"

namespace hgn::testing {

class ProgramFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    ASSERT_TRUE(home_.isValid());
    savedData_ = qgetenv("HGN_DATA_DIR");
    savedTmp_ = qgetenv("TMPDIR");
    const QDir src(QString::fromLocal8Bit(savedData_));
    for (const QString& name : src.entryList({QStringLiteral("*.dat")}, QDir::Files))
      ASSERT_TRUE(QFile::copy(src.filePath(name), data_.filePath(name)));
    // The palettes' pictures, so that the buttons show them.
    const QDir icons(src.filePath(QStringLiteral("icons")));
    if (icons.exists()) {
      ASSERT_TRUE(QDir(data_.path()).mkdir(QStringLiteral("icons")));
      for (const QString& name : icons.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(icons.filePath(name), data_.filePath(QStringLiteral("icons/") + name)));
    }
    qputenv("HGN_DATA_DIR", QFile::encodeName(data_.path()));
    qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
    saved_ = Conv();
  }
  void TearDown() override {
    qputenv("HGN_DATA_DIR", savedData_);
    if (savedTmp_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", savedTmp_);
    Conv() = saved_;
  }

  QTemporaryDir data_, home_, tmp_;
  QByteArray savedData_, savedTmp_;
  ConvState saved_;
};

}  // namespace hgn::testing
