// The shared table of user actions (DialogActionTable.h) on the Qt dialog, offscreen: each row's
// keys are written as the table says. With TARVELLE_DIALOG_TABLE_OUT set, each row's whole file is
// also copied there as ROW.ini, for the comparison with the Win32 dialog's files.
#include "DialogActionTable.h"
#include "Profile.h"  // before Qt, whose emit macro would meet ProfileEdit::emit
#include "FMain.h"

#include "RowName.h"
#include "SjisText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv::dialogtable {
using tv::testsupport::PrintTo;
}

namespace tv {
namespace {

using dialogtable::Act;
using dialogtable::Row;

void Apply(TfrmMain& dlg, const dialogtable::Action& a) {
  QWidget* w = dlg.findChild<QWidget*>(QString::fromLatin1(a.control));
  ASSERT_NE(w, nullptr) << a.control;
  switch (a.act) {
    case Act::Click:
      ASSERT_NE(qobject_cast<QAbstractButton*>(w), nullptr) << a.control;
      qobject_cast<QAbstractButton*>(w)->click();
      break;
    case Act::Slide:
      ASSERT_NE(qobject_cast<QSlider*>(w), nullptr) << a.control;
      qobject_cast<QSlider*>(w)->setValue(a.value);
      break;
    case Act::Choose: {
      auto* combo = qobject_cast<QComboBox*>(w);
      ASSERT_NE(combo, nullptr) << a.control;
      const int index = a.text ? combo->findText(QString::fromUtf8(a.text), Qt::MatchExactly) : a.value;
      ASSERT_GE(index, 0) << a.control << " has no item " << (a.text ? a.text : "");
      combo->setCurrentIndex(index);
      break;
    }
    case Act::Type:
      ASSERT_NE(qobject_cast<QLineEdit*>(w), nullptr) << a.control;
      qobject_cast<QLineEdit*>(w)->setText(QString::fromUtf8(a.text));
      break;
  }
}

class DialogTableTest : public ::testing::TestWithParam<Row> {};

TEST_P(DialogTableTest, ActionsWriteTheTablesKeys) {
  const Row& row = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString iniPath = dir.filePath("Tarvelle.ini");
  if (row.startIni) {
    QFile f(iniPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(Utf8ToSjis(row.startIni)));
  }
  {
    TfrmMain dlg(Utf8ToSjis(QDir::toNativeSeparators(iniPath).toStdString()),
                 Utf8ToSjis(QDir::toNativeSeparators(dir.path() + "/").toStdString()));
    dlg.show();
    for (const auto& a : row.actions) ASSERT_NO_FATAL_FAILURE(Apply(dlg, a));
    ASSERT_TRUE(dlg.close());
  }
  QFile f(iniPath);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::string text = f.readAll().toStdString();
  for (const auto& [where, value] : row.expect) {
    const auto [section, key] = dialogtable::SectionAndKey(where);
    const auto got = FindProfileValue(text, section, key);
    ASSERT_TRUE(got.has_value()) << where;
    EXPECT_EQ(SjisToUtf8(*got), value) << where;
  }
  if (const char* out = std::getenv("TARVELLE_DIALOG_TABLE_OUT")) {
    const QString copy = QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(row.name) + ".ini");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(iniPath, copy)) << copy.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, DialogTableTest, ::testing::ValuesIn(dialogtable::Rows()));

}  // namespace
}  // namespace tv
