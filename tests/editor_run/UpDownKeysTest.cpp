// Up and Down in the row fields, the banner line and the grid.
#include "UpDownKeys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tv {
namespace {

// Counts how often a widget gains the focus.
class FocusCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) ++count;
    return false;
  }
};

struct Editor {
  Editor() : model(5, 5) {
    auto* layout = new QVBoxLayout(&window);
    for (QLineEdit** e : {&time, &width, &height, &text}) layout->addWidget(*e = new QLineEdit);
    layout->addWidget(fire = new QCheckBox);
    layout->addWidget(grid = new QTableView);
    grid->setModel(&model);
    UpDownTargets t;
    t.window = &window, t.edtTime = time, t.edtWidth = width, t.edtHeight = height;
    t.chkFire = fire, t.sgdList = grid, t.edtText = text;
    t.rowCount = [this] { return model.rowCount(); };
    t.currentRow = [this] { return current; };
    t.setCurrentRow = [this](int r) {
      current = r;
      ++moves;
    };
    keys = std::make_unique<UpDownKeys>(t);
    width->installEventFilter(&widthFocus);
    window.show();
    window.activateWindow();
    active = QTest::qWaitForWindowActive(&window);
  }
  QWidget window;
  QStandardItemModel model;
  QLineEdit *time, *width, *height, *text;
  QCheckBox* fire;
  QTableView* grid;
  std::unique_ptr<UpDownKeys> keys;
  FocusCounter widthFocus;
  int current = 0, moves = 0;
  bool active = false;
};

TEST(UpDownKeys, DownInTheWidthFieldOnRow3Of5ShowsRow4AndEntersTheFieldAnew) {
  Editor e;
  if (!e.active) GTEST_SKIP() << "the window could not be activated on this platform";
  e.current = 2;
  e.width->setFocus();
  const int focusBefore = e.widthFocus.count;
  QTest::keyPress(e.width, Qt::Key_Down);
  EXPECT_EQ(e.current, 3);
  EXPECT_EQ(e.keys->keyField(), 4);
  QTest::keyRelease(e.width, Qt::Key_Down);
  EXPECT_EQ(e.keys->keyField(), 0);
  EXPECT_TRUE(e.width->hasFocus());
  EXPECT_GT(e.widthFocus.count, focusBefore);  // entered again
}

TEST(UpDownKeys, DownOnTheLastRowChangesNothing) {
  Editor e;
  if (!e.active) GTEST_SKIP() << "the window could not be activated on this platform";
  e.current = 4;
  e.height->setFocus();
  QTest::keyClick(e.height, Qt::Key_Down);
  EXPECT_EQ(e.current, 4);
  EXPECT_EQ(e.moves, 0);
}

TEST(UpDownKeys, TheBannerLineMovesTheRowButRemembersNoField) {
  Editor e;
  if (!e.active) GTEST_SKIP() << "the window could not be activated on this platform";
  e.current = 3;
  e.text->setFocus();
  QTest::keyPress(e.text, Qt::Key_Up);
  EXPECT_EQ(e.current, 2);
  EXPECT_EQ(e.keys->keyField(), 0);
  QTest::keyRelease(e.text, Qt::Key_Up);
  EXPECT_TRUE(e.text->hasFocus());
}

TEST(UpDownKeys, TheGridMovesItselfOnlyOnce) {
  Editor e;
  if (!e.active) GTEST_SKIP() << "the window could not be activated on this platform";
  e.grid->setFocus();
  e.grid->setCurrentIndex(e.model.index(1, 0));
  e.current = 1;
  QTest::keyClick(e.grid, Qt::Key_Down);
  EXPECT_EQ(e.moves, 0);
  EXPECT_EQ(e.grid->currentIndex().row(), 2);
}

TEST(UpDownKeys, OtherKeysAreLeftAlone) {
  Editor e;
  if (!e.active) GTEST_SKIP() << "the window could not be activated on this platform";
  e.current = 1;
  e.time->setFocus();
  QTest::keyClick(e.time, Qt::Key_Left);
  QTest::keyClick(e.time, Qt::Key_PageDown);
  EXPECT_EQ(e.moves, 0);
  EXPECT_EQ(e.keys->keyField(), 0);
}

}  // namespace
}  // namespace tv
