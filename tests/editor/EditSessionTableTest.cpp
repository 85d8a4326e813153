// The shared table of edit sessions (EditSessionTable.h) on the Qt editor, offscreen: each
// session leaves the list files and the section Edit the table names, having shown the dialogs it
// names. With TARVELLE_EDIT_TABLE_OUT set, each session's settings file and list files are also
// copied there as SESSION.ini and SESSION.NAME, for the comparison with the Win32 editor's.
#include "EditSessionTable.h"  // before Qt, whose emit macro would meet ProfileEdit::emit

#include "EditorPreview.h"
#include "FGEdit.h"
#include "ListGrid.h"
#include "RowName.h"
#include "SjisText.h"
#include "TestDoubles.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace tv::edittable {
using tv::testsupport::PrintTo;
}

namespace tv {
namespace {

using edittable::Act;
using edittable::Row;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class EditSessionTableTest : public ::testing::TestWithParam<Row> {
 protected:
  template <class W>
  W* control(const char* name) {
    auto* w = editor_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
  }

  void apply(const edittable::Action& a) {
    TfrmGEdit& e = *editor_;
    switch (a.act) {
      case Act::Type: {
        auto* field = control<QLineEdit>(a.control);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        for (const QChar c : QString::fromUtf8(a.text)) {
          if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
          else  // a character from an input method: a key event with its text and no key code
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        break;
      }
      case Act::Choose: {
        auto* box = control<QComboBox>(a.control);
        ASSERT_NE(box, nullptr);
        ASSERT_LT(a.value, box->count()) << a.control;
        box->setFocus();
        box->setCurrentIndex(a.value);
        emit box->activated(a.value);
        break;
      }
      case Act::Click: {
        auto* button = control<QAbstractButton>(a.control);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << a.control << " cannot be clicked";
        QTest::mouseClick(button, Qt::LeftButton);
        break;
      }
      case Act::Key: {
        auto* w = control<QWidget>(a.control);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        Qt::Key key = Qt::Key_Down;
        switch (static_cast<edittable::Key>(a.value)) {
          case edittable::Key::Up: key = Qt::Key_Up; break;
          case edittable::Key::Down: key = Qt::Key_Down; break;
          case edittable::Key::Z: key = Qt::Key_Z; break;
          case edittable::Key::Y: key = Qt::Key_Y; break;
        }
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (a.mods & edittable::kShift) mods |= Qt::ShiftModifier;
        if (a.mods & edittable::kCtrl) mods |= Qt::ControlModifier;
        QWidget* target = w == e.sgdList ? static_cast<QWidget*>(e.sgdList) : w;
        QTest::keyClick(target, key, mods);
        break;
      }
      case Act::Command: {
        auto* item = control<QAction>(a.control);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << a.control << " is greyed out";
        item->trigger();
        break;
      }
      case Act::Tick:
        for (int i = 0; i < a.value; ++i) e.run().TimFireTimer();
        break;
      case Act::Preview: {
        const int sx = e.pbxScreen->scaleX(), sy = e.pbxScreen->scaleY();
        ASSERT_GT(sx, 0);
        ASSERT_GT(sy, 0);
        const QPoint at(a.value / 100 * sx, a.value2 / 100 * sy);
        ASSERT_TRUE(e.pbxScreen->rect().contains(at)) << "the preview is too small for " << a.value << "," << a.value2;
        QTest::mouseClick(e.pbxScreen, Qt::LeftButton, {}, at);
        break;
      }
    }
    // The frame timer never runs by itself here: the session ticks it.
    if (e.TimFire) e.TimFire->stop();
  }

  std::unique_ptr<TfrmGEdit> editor_;
};

TEST_P(EditSessionTableTest, SessionWritesTheTablesFiles) {
  const Row& row = GetParam();
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QDir dir(tmp.path());
  const QString iniPath = dir.filePath(QStringLiteral("Tarvelle.ini"));
  if (row.startIni) WriteAll(iniPath, Utf8ToSjis(edittable::WithCrLf(row.startIni)));
  for (const auto& [name, content] : row.startFiles)
    WriteAll(dir.filePath(QString::fromUtf8(name)), Utf8ToSjis(edittable::WithCrLf(content)));

  edittable::AnswerQueue queue(row.answers);
  RowBuffer buffer;
  test::FakeSoundPort sound;
  const std::string folder = Utf8ToSjis(QDir::toNativeSeparators(dir.path() + "/").toStdString());
  editor_ = std::make_unique<TfrmGEdit>(nullptr, folder + "Tarvelle.ini", folder);
  editor_->setAsk(std::make_unique<edittable::TableAsk>(folder, queue));
  editor_->setRowBuffer(&buffer);
  editor_->setSoundPort(&sound);
  editor_->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  editor_->TimFire->stop();

  for (const auto& a : row.actions) {
    ASSERT_TRUE(editor_->isVisible()) << "the window closed before the session's end";
    ASSERT_NO_FATAL_FAILURE(apply(a));
  }
  if (editor_->isVisible()) editor_->close();
  EXPECT_FALSE(editor_->isVisible()) << "the window refused to close";
  editor_.reset();

  std::map<std::string, std::string> files;
  for (const QString& name : dir.entryList(QDir::Files))
    if (name != QStringLiteral("Tarvelle.ini")) files[name.toStdString()] = ReadAll(dir.filePath(name)).toStdString();
  const std::string ini = ReadAll(iniPath).toStdString();
  for (const std::string& problem : edittable::SessionProblems(row, queue, files, ini)) ADD_FAILURE() << problem;

  if (const char* out = std::getenv("TARVELLE_EDIT_TABLE_OUT")) {
    const QDir outDir(QString::fromLocal8Bit(out));
    WriteAll(outDir.filePath(QString::fromLatin1(row.name) + ".ini"), ini);
    for (const auto& [name, content] : files)
      WriteAll(outDir.filePath(QString::fromLatin1(row.name) + "." + QString::fromStdString(name)), content);
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, EditSessionTableTest, ::testing::ValuesIn(edittable::Rows()));

}  // namespace
}  // namespace tv
