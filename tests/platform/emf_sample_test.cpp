#include <gtest/gtest.h>

#include <QFile>

#include "platform/emf_sample.h"
#include "platform/emf_walker.h"

// The picture that tests/platform/emf_libreoffice_check.sh hands to a reader
// outside the program; HGN_EMF_SAMPLE names the file it is written to.
TEST(EmfSample, PictureForOutsideReadersIsSound) {
  const QByteArray bytes = emftest::SamplePicture();
  const emftest::File f = emftest::Walk(bytes);
  for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
  const QString out = qEnvironmentVariable("HGN_EMF_SAMPLE");
  if (out.isEmpty()) return;
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << out.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}
