#include "EditorEntry.h"
#include "EditorPreview.h"
#include "FGEdit.h"
#include "ListGrid.h"
#include "ListFile.h"
#include "ListTool.h"
#include "AudioFiles.h"
#include "MusicCommand.h"
#include "MusicLink.h"
#include "TimelineWidget.h"
#include "MusicTiming.h"
#include "SyntheticTracks.h"
#include "RowName.h"
#include "ScriptedPrompts.h"
#include "SjisQt.h"
#include "SjisText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

std::string S(const char* utf8) { return Sjis(utf8); }

ProgramList numberedList(int rows) {
  ProgramList list;
  list.rows.clear();
  for (int i = 0; i < rows; ++i) list.rows.push_back({std::to_string(i), S("菊"), S("赤"), "1" + std::to_string(i), "2"});
  list.banner = S("ここに文字を入力");
  return list;
}

std::vector<std::string> times(const ProgramList& list) {
  std::vector<std::string> out;
  for (const ListCells& row : list.rows) out.push_back(row[kColTime]);
  return out;
}

class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString file(const QString& name) const { return dir_.filePath(name); }
  std::string iniPath() const { return Utf16ToSjis(file(QStringLiteral("Tarvelle.ini")).toStdU16String()); }

  // Writes bytes as they are (Shift-JIS, CR LF are the caller's).
  void writeBytes(const QString& name, const std::string& bytes) {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  std::string readBytes(const QString& name) const {
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
  }

  TfrmGEdit& open(bool show = true) {
    const std::string exeDir = Utf16ToSjis((dir_.path() + QLatin1Char('/')).toStdU16String());
    editor_ = std::make_unique<TfrmGEdit>(nullptr, iniPath(), exeDir);
    editor_->setPrompts(std::make_unique<ScriptedPrompts>(log_));
    editor_->setRowBuffer(&buffer_);
    if (show) {
      editor_->show();
      EXPECT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    }
    return *editor_;
  }

  void load(TfrmGEdit& e, const ProgramList& list) {
    e.listModel().replaceWith([&](ProgramList& l) {
      l = list;
      return true;
    });
    e.setCurrentCell(0, 0);
  }

  void clickCell(TfrmGEdit& e, int row, int column) {
    const QRect r = e.sgdList->visualRect(e.listModel().index(row, column));
    QTest::mouseClick(e.sgdList->viewport(), Qt::LeftButton, {}, r.center());
  }

  QTemporaryDir dir_;
  PromptLog log_;
  RowBuffer buffer_;
  std::unique_ptr<TfrmGEdit> editor_;
};

TEST_F(EditorWindow, NewEditorShowsOneBlankRowAndTheTimeBarAtOne) {
  TfrmGEdit& e = open();
  ASSERT_EQ(e.list().rowCount(), 1);
  EXPECT_EQ(e.list().rows[0], ListCells{});
  EXPECT_EQ(e.stbListPanels[0]->text(), QStringLiteral("1/1"));
  EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("lblFirst"))->text(), QStringLiteral("1"));
  EXPECT_EQ(e.lblNow->text(), QStringLiteral("1"));
  EXPECT_EQ(e.lblMax->text(), QStringLiteral("1"));
  EXPECT_TRUE(e.edtTime->text().isEmpty());
  EXPECT_TRUE(e.edtWidth->text().isEmpty());
  EXPECT_TRUE(e.edtHeight->text().isEmpty());
  EXPECT_EQ(e.cmbType->currentIndex(), 0);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Velyraエディタ２"));
  EXPECT_EQ(e.edtText->text(), QStringLiteral("ここに文字を入力"));
  EXPECT_EQ(e.stbMainPanels[0]->text(), QStringLiteral("停止"));
  EXPECT_EQ(e.stbMainPanels[1]->text(), QStringLiteral("0 x 0"));
  EXPECT_TRUE(e.sbnStop->isChecked());
  EXPECT_TRUE(e.sbnType[1]->isChecked());
  EXPECT_TRUE(e.sbnColor[1]->isChecked());
  EXPECT_FALSE(e.TimFire->isActive());
  EXPECT_EQ(e.pnlLeft->width(), 194);
  EXPECT_FALSE(e.Modified);
}

// The type column holds the longest type name whole in the grid's font, whichever face the
// system falls back to, also after a list is opened (which resets the grid's model).
TEST_F(EditorWindow, TheTypeColumnFitsTheLongestTypeNameAlsoAfterOpeningAList) {
  TfrmGEdit& e = open();
  const int needed = e.sgdList->fontMetrics().horizontalAdvance(QStringLiteral("一尺玉"));
  EXPECT_GT(e.sgdList->columnWidth(1), needed);
  EXPECT_EQ(e.sgdList->columnWidth(0), 32);
  writeBytes(QStringLiteral("a.fwl"), "0\r\n10," + S("一尺玉") + "," + S("赤") + ",320,240\r\n" + S("ＡＢ") + "\r\n");
  log_.openFiles = {file(QStringLiteral("a.fwl"))};
  e.mnuOpenClick();
  ASSERT_TRUE(log_.errors.isEmpty());
  EXPECT_GT(e.sgdList->columnWidth(1), needed);
  EXPECT_EQ(e.sgdList->columnWidth(2), 32);
}

TEST_F(EditorWindow, TimeFieldTakesOnlyDigitsAndMinusUpToThreeCharacters) {
  TfrmGEdit& e = open();
  e.edtTime->setFocus();
  QTest::keyClicks(e.edtTime, QStringLiteral("a+. x"));
  EXPECT_TRUE(e.edtTime->text().isEmpty());
  EXPECT_FALSE(e.Modified);

  QTest::keyClicks(e.edtTime, QStringLiteral("-1a2"));
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("-12"));
  QTest::keyClicks(e.edtTime, QStringLiteral("3"));  // a fourth character is refused
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("-12"));
  QTest::keyClick(e.edtTime, Qt::Key_Backspace);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("-1"));
  QTest::keyClick(e.edtTime, Qt::Key_Escape);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("-1"));
  EXPECT_EQ(e.list().rows[0][kColTime], "-1");
  EXPECT_TRUE(e.Modified);
}

TEST_F(EditorWindow, LeftAndTopFieldsTakeFourCharactersAndWriteTheirColumns) {
  TfrmGEdit& e = open();
  e.edtWidth->setFocus();
  QTest::keyClicks(e.edtWidth, QStringLiteral("12345"));
  e.edtHeight->setFocus();
  QTest::keyClicks(e.edtHeight, QStringLiteral("9z8"));
  EXPECT_EQ(e.list().rows[0][kColLeft], "1234");
  EXPECT_EQ(e.list().rows[0][kColTop], "98");
}

// Text pasted into a field (its context menu, Shift+Insert, the middle button) passes no key
// filter: a comma or a line end in a cell or in the banner would split the saved file's lines and
// shift every field after it. Such a paste is refused as a whole; other pastes go in.
struct PasteCase {
  const char* name;
  const char* field;  // object name
  int column;         // the cell it writes; -1 for the banner line
  const char* pasted;
  const char* afterUtf8;  // the field's text afterwards
};

class FieldPaste : public EditorWindow, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(FieldPaste, OnlyWhatTheFieldCanHoldGoesIn) {
  TfrmGEdit& e = open();
  load(e, numberedList(1));  // Time "0", Left "10", Top "2", banner ここに文字を入力
  auto* field = e.findChild<QLineEdit*>(QString::fromLatin1(GetParam().field));
  ASSERT_NE(field, nullptr);
  field->setFocus(Qt::TabFocusReason);
  field->selectAll();
  QApplication::clipboard()->setText(QString::fromUtf8(GetParam().pasted));
  field->paste();
  EXPECT_EQ(field->text(), QString::fromUtf8(GetParam().afterUtf8));
  if (GetParam().column >= 0) {
    EXPECT_EQ(e.list().rows[0][static_cast<size_t>(GetParam().column)], Sjis(GetParam().afterUtf8));
  }

  // The saved list keeps its shape: one row line of five fields.
  log_.saveFiles = {file(QStringLiteral("pasted.fwl"))};
  e.mnuSaveClick();
  const std::string saved = readBytes(QStringLiteral("pasted.fwl"));
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 3) << saved;
  const std::string rowLine = saved.substr(saved.find("\r\n") + 2, saved.find("\r\n", saved.find("\r\n") + 2) - saved.find("\r\n") - 2);
  EXPECT_EQ(std::count(rowLine.begin(), rowLine.end(), ','), 4) << rowLine;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldPaste,
    ::testing::Values(PasteCase{"timeTakesDigits", "edtTime", 0, "-42", "-42"},
                      PasteCase{"timeRefusesAComma", "edtTime", 0, "1,2", "0"},
                      PasteCase{"timeRefusesALineEnd", "edtTime", 0, "1\r\n2", "0"},
                      PasteCase{"leftRefusesLetters", "edtWidth", 3, "12px", "10"},
                      PasteCase{"topRefusesALineFeed", "edtHeight", 4, "3\n4", "2"},
                      PasteCase{"bannerTakesCommas", "edtText", -1, "ＡＢ,ＣＤ", "ＡＢ,ＣＤ"},
                      PasteCase{"bannerRefusesALineEnd", "edtText", -1, "ＡＢ\r\n1,2,3", "ここに文字を入力"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a file holds is shown and saved as it is, though no paste could put it into a field.
TEST_F(EditorWindow, CellsAndBannerNoFieldCouldTakeAreShownAndSavedAsTheFileHoldsThem) {
  writeBytes(QStringLiteral("odd.fwl"), "0\r\nx y,,,-,+3\r\nA\nB\r\n");
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("odd.fwl"))};
  e.mnuOpenClick();
  ASSERT_TRUE(log_.errors.isEmpty());
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("x y"));
  EXPECT_EQ(e.edtHeight->text(), QStringLiteral("+3"));
  EXPECT_EQ(e.list().rows[0], (ListCells{"x y", "", "", "-", "+3"}));
  EXPECT_FALSE(e.Modified);
  e.mnuSaveClick();
  EXPECT_EQ(readBytes(QStringLiteral("odd.fwl")), "0\r\nx y,,,-,+3\r\nA\nB\r\n");
}

TEST_F(EditorWindow, ALongerCellFromAFileIsShownWhole) {
  TfrmGEdit& e = open();
  ProgramList list = numberedList(1);
  list.rows[0][kColTime] = "123456";
  load(e, list);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("123456"));
  EXPECT_EQ(e.list().rows[0][kColTime], "123456");
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWindow, ChoosingTheEmptyTypeEmptiesTheCellButTheSameItemChangesNothing) {
  TfrmGEdit& e = open();
  load(e, numberedList(2));
  ASSERT_EQ(e.cmbType->currentIndex(), 2);  // 菊
  e.Modified = false;

  e.cmbType->setCurrentIndex(2);
  emit e.cmbType->activated(2);
  EXPECT_EQ(e.list().rows[0][kColType], S("菊"));
  EXPECT_FALSE(e.Modified);

  e.cmbType->setCurrentIndex(0);
  emit e.cmbType->activated(0);
  EXPECT_EQ(e.list().rows[0][kColType], "");
  EXPECT_TRUE(e.Modified);

  e.cmbColor->setCurrentIndex(9);
  emit e.cmbColor->activated(9);
  EXPECT_EQ(e.list().rows[0][kColColor], S("虹"));
  EXPECT_EQ(e.list().rows[1][kColColor], S("赤"));  // only the current row
}

TEST_F(EditorWindow, ShowingRowsDoesNotMarkTheListAndUnknownNamesShowTheEmptyItem) {
  TfrmGEdit& e = open();
  ProgramList list = numberedList(3);
  list.rows[2][kColType] = S("花");  // no type name
  list.rows[2][kColColor] = "3";    // a digit is no colour name
  load(e, list);
  e.Modified = false;

  clickCell(e, 1, 0);
  EXPECT_EQ(e.currentRow(), 1);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("1"));
  EXPECT_EQ(e.edtWidth->text(), QStringLiteral("11"));
  EXPECT_EQ(e.stbListPanels[0]->text(), QStringLiteral("2/3"));
  EXPECT_EQ(e.lblNow->text(), QStringLiteral("2"));
  EXPECT_EQ(e.lblMax->text(), QStringLiteral("3"));
  EXPECT_EQ(e.focusWidget(), e.edtTime);

  clickCell(e, 2, 1);
  EXPECT_EQ(e.cmbType->currentIndex(), 0);
  EXPECT_EQ(e.cmbColor->currentIndex(), 0);
  EXPECT_EQ(e.list().rows[2][kColType], S("花"));
  EXPECT_EQ(e.list().rows[2][kColColor], "3");
  EXPECT_EQ(e.focusWidget(), e.cmbType);
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWindow, ShowingARowSelectsWholeRowsWithTheLastColumnCurrent) {
  TfrmGEdit& e = open();
  load(e, numberedList(4));
  clickCell(e, 2, 1);
  const QModelIndexList selected = e.sgdList->selectionModel()->selectedIndexes();
  EXPECT_EQ(selected.size(), 5);
  for (const QModelIndex& i : selected) EXPECT_EQ(i.row(), 2);
  EXPECT_EQ(e.currentColumn(), 4);
  EXPECT_EQ(e.currentRow(), 2);
}

TEST_F(EditorWindow, ShiftAndArrowsSelectARangeOfWholeRows) {
  TfrmGEdit& e = open();
  load(e, numberedList(6));
  clickCell(e, 1, 0);
  e.sgdList->setFocus();
  QTest::keyClick(e.sgdList, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(e.sgdList, Qt::Key_Down, Qt::ShiftModifier);
  std::set<int> rows;
  for (const QModelIndex& i : e.sgdList->selectionModel()->selectedIndexes()) rows.insert(i.row());
  EXPECT_EQ(rows, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(e.sgdList->selectionModel()->selectedIndexes().size(), 15);
  EXPECT_EQ(e.currentRow(), 3);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("3"));
  e.mnuCopyClick();
  EXPECT_EQ(buffer_.rows().size(), 3u);
}

TEST_F(EditorWindow, DraggingOverTheGridSelectsWholeRowsWhenTheButtonComesUp) {
  TfrmGEdit& e = open();
  load(e, numberedList(6));
  QWidget* vp = e.sgdList->viewport();
  auto centre = [&](int row, int column) { return e.sgdList->visualRect(e.listModel().index(row, column)).center(); };
  QTest::mousePress(vp, Qt::LeftButton, {}, centre(1, 1));
  QTest::mouseMove(vp, centre(2, 2));
  QTest::mouseMove(vp, centre(4, 2));
  QTest::mouseMove(vp, centre(3, 2));  // back up: the range shrinks again
  QTest::mouseRelease(vp, Qt::LeftButton, {}, centre(3, 2));
  std::set<int> rows;
  for (const QModelIndex& i : e.sgdList->selectionModel()->selectedIndexes()) rows.insert(i.row());
  EXPECT_EQ(rows, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(e.sgdList->selectionModel()->selectedIndexes().size(), 15);
  EXPECT_EQ(e.currentRow(), 3);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("3"));
}

TEST_F(EditorWindow, SelectRowsScrollsTheCurrentRowIntoView) {
  TfrmGEdit& e = open();
  load(e, numberedList(500));
  const int visible = e.sgdList->visibleRowCount();
  ASSERT_LT(visible, 400);
  e.SelectRows(300, 300);
  EXPECT_EQ(e.sgdList->firstVisibleRow(), 300 - visible + 1);
  e.SelectRows(10, 12);
  EXPECT_EQ(e.sgdList->firstVisibleRow(), 12);
  EXPECT_EQ(e.currentRow(), 12);
}

TEST_F(EditorWindow, EnteringAFieldSelectsItsText) {
  TfrmGEdit& e = open();
  load(e, numberedList(2));
  e.edtWidth->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(e.edtWidth->selectedText(), QStringLiteral("10"));

  e.edtTime->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(e.edtTime, Qt::Key_Tab);
  EXPECT_EQ(e.focusWidget(), e.cmbType);
  QTest::keyClick(e.cmbType, Qt::Key_Tab);
  EXPECT_EQ(e.focusWidget(), e.cmbColor);
}

TEST_F(EditorWindow, TypeAndColourCommandsCycleThroughRandom) {
  TfrmGEdit& e = open();
  QTest::keyClick(&e, Qt::Key_F9);  // previous type from 1
  EXPECT_EQ(e.ChosenType, 10);
  EXPECT_TRUE(e.sbnType[10]->isChecked());
  EXPECT_EQ(e.sbnType[10]->objectName(), QStringLiteral("sbnType0"));
  QTest::keyClick(&e, Qt::Key_F10);
  EXPECT_EQ(e.ChosenType, 1);

  e.sbnColor[10]->click();
  EXPECT_EQ(e.ChosenColor, 10);
  QTest::keyClick(&e, Qt::Key_F12);  // next colour from random
  EXPECT_EQ(e.ChosenColor, 1);
  EXPECT_TRUE(e.sbnColor[1]->isChecked());
  QTest::keyClick(&e, Qt::Key_F11);
  EXPECT_EQ(e.ChosenColor, 10);
  e.sbnType[9]->click();
  e.mnuTypeClick();
  EXPECT_EQ(e.ChosenType, 10);
}

TEST_F(EditorWindow, CutRowsThenPasteAtTheTop) {
  TfrmGEdit& e = open();
  load(e, numberedList(6));
  e.Modified = false;
  e.SelectRows(2, 4);
  e.mnuCutClick();
  EXPECT_EQ(times(e.list()), (std::vector<std::string>{"0", "1", "5"}));
  EXPECT_EQ(e.currentRow(), 2);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("5"));
  EXPECT_TRUE(e.Modified);

  e.setCurrentCell(0, 0);
  e.mnuPasteClick();
  EXPECT_EQ(times(e.list()), (std::vector<std::string>{"2", "3", "4", "0", "1", "5"}));
  EXPECT_EQ(e.currentRow(), 3);
  EXPECT_EQ(e.edtTime->text(), QStringLiteral("0"));
  EXPECT_EQ(e.stbListPanels[0]->text(), QStringLiteral("4/6"));
  EXPECT_EQ(e.sgdList->model()->rowCount(), 6);
}

TEST_F(EditorWindow, CopyTakesWholeRowsOfASelectionInOneColumn) {
  TfrmGEdit& e = open();
  load(e, numberedList(4));
  QItemSelectionModel* sm = e.sgdList->selectionModel();
  sm->select(QItemSelection(e.listModel().index(1, 1), e.listModel().index(2, 1)), QItemSelectionModel::ClearAndSelect);
  e.Modified = false;
  e.mnuCopyClick();
  ASSERT_EQ(buffer_.rows().size(), 2u);
  EXPECT_EQ(buffer_.rows()[0], e.list().rows[1]);
  EXPECT_EQ(buffer_.rows()[1], e.list().rows[2]);
  EXPECT_EQ(e.list().rowCount(), 4);
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWindow, EditKeysWorkWithTheCaretInAField) {
  TfrmGEdit& e = open();
  load(e, numberedList(3));
  e.edtTime->setFocus();
  QTest::keyClick(e.edtTime, Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(buffer_.rows().size(), 1u);
  QTest::keyClick(e.edtTime, Qt::Key_A, Qt::ControlModifier);  // add row
  EXPECT_EQ(e.list().rowCount(), 4);
  EXPECT_EQ(e.currentRow(), 3);
  EXPECT_EQ(e.focusWidget(), e.edtTime);
}

TEST_F(EditorWindow, RemovingTheOnlyRowLeavesOneEmptyRow) {
  TfrmGEdit& e = open();
  load(e, numberedList(1));
  e.Modified = false;
  e.mnuDeleteClick();
  ASSERT_EQ(e.list().rowCount(), 1);
  EXPECT_EQ(e.list().rows[0], ListCells{});
  EXPECT_TRUE(e.edtTime->text().isEmpty());
  EXPECT_EQ(e.cmbType->currentIndex(), 0);
  EXPECT_TRUE(e.Modified);
}

TEST_F(EditorWindow, InsertAndAddRowsAreEmptyAndCurrent) {
  TfrmGEdit& e = open();
  load(e, numberedList(3));
  e.setCurrentCell(1, 2);
  e.mnuInsertClick();
  EXPECT_EQ(times(e.list()), (std::vector<std::string>{"0", "", "1", "2"}));
  EXPECT_EQ(e.currentRow(), 1);
  e.mnuAddClick();
  EXPECT_EQ(e.list().rowCount(), 5);
  EXPECT_EQ(e.list().rows[4], ListCells{});
  EXPECT_EQ(e.currentRow(), 4);
  EXPECT_EQ(e.stbListPanels[0]->text(), QStringLiteral("5/5"));
  EXPECT_EQ(e.lblNow->text(), QStringLiteral("5"));
  EXPECT_EQ(e.focusWidget(), e.edtTime);
}

TEST_F(EditorWindow, PasteWithNothingCopiedSaysSoAndChangesNothing) {
  TfrmGEdit& e = open();
  load(e, numberedList(2));
  e.Modified = false;
  e.mnuPasteClick();
  EXPECT_EQ(log_.messages, QStringList{QStringLiteral("貼り付けるデータがありません")});
  EXPECT_EQ(e.list().rowCount(), 2);
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWindow, RowsCopiedInOneEditorPasteIntoTheNext) {
  ProgramRowBuffer().clear();
  {
    TfrmGEdit first(nullptr, iniPath(), "");
    first.setPrompts(std::make_unique<ScriptedPrompts>(log_));
    load(first, numberedList(3));
    first.SelectRows(1, 2);
    first.mnuCopyClick();
  }
  TfrmGEdit second(nullptr, iniPath(), "");
  second.setPrompts(std::make_unique<ScriptedPrompts>(log_));
  second.mnuPasteClick();
  EXPECT_TRUE(log_.messages.isEmpty());
  EXPECT_EQ(times(second.list()), (std::vector<std::string>{"1", "2", ""}));
  ProgramRowBuffer().clear();
}

TEST_F(EditorWindow, NewAsksNothingForAnUnchangedListAndCancelKeepsAChangedOne) {
  TfrmGEdit& e = open();
  load(e, numberedList(10));
  e.Modified = false;
  e.mnuNewClick();
  EXPECT_TRUE(log_.questions.isEmpty());
  EXPECT_EQ(e.list().rowCount(), 1);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Velyraエディタ"));
  e.mnuAddClick();
  ASSERT_EQ(e.list().rowCount(), 2);
  EXPECT_EQ(e.list().rows[1], ListCells{});

  load(e, numberedList(4));
  e.Modified = true;
  log_.answers = {EditorPrompts::Answer::Cancel};
  e.mnuNewClick();
  EXPECT_EQ(log_.questions, QStringList{QStringLiteral("内容が変更されています\r\r内容を保存しますか？")});
  EXPECT_EQ(e.list().rowCount(), 4);
  EXPECT_TRUE(e.Modified);

  log_.answers = {EditorPrompts::Answer::No};
  e.edtText->setText(QStringLiteral("ＡＢ"));
  e.mnuNewClick();
  EXPECT_EQ(e.list().rowCount(), 1);
  EXPECT_EQ(e.edtText->text(), QStringLiteral("ここに文字を入力"));
  EXPECT_FALSE(e.Modified);
  EXPECT_TRUE(e.ListFileName.empty());
}

// Yes to the unsaved-changes question and then no save (dialog cancelled) must not lose the list.
enum class Command { New, Open, Append, Close };
std::string commandName(Command c) {
  switch (c) {
    case Command::New: return "New";
    case Command::Open: return "Open";
    case Command::Append: return "Append";
    case Command::Close: return "Close";
  }
  return "Unknown";
}
void PrintTo(Command c, std::ostream* os) { *os << commandName(c); }
class SaveRefused : public EditorWindow, public ::testing::WithParamInterface<Command> {};

TEST_P(SaveRefused, CommandStopsAndTheListStays) {
  TfrmGEdit& e = open();
  load(e, numberedList(3));
  e.Modified = true;
  log_.answers = {EditorPrompts::Answer::Yes};  // then the save dialog is cancelled
  log_.openFiles = {file(QStringLiteral("other.fwl"))};
  switch (GetParam()) {
    case Command::New: e.mnuNewClick(); break;
    case Command::Open: e.mnuOpenClick(); break;
    case Command::Append: e.mnuLoadClick(); break;
    case Command::Close: e.close(); break;
  }
  EXPECT_EQ(log_.saveDialogs, 1);
  EXPECT_EQ(log_.openDialogs, 0);
  EXPECT_EQ(e.list().rowCount(), 3);
  EXPECT_TRUE(e.Modified);
  EXPECT_TRUE(e.isVisible());
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("Tarvelle.ini"))));
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveRefused,
                         ::testing::Values(Command::New, Command::Open, Command::Append, Command::Close),
                         [](const auto& info) { return commandName(info.param); });

TEST_F(EditorWindow, CancelledCloseQuestionKeepsTheWindowOpen) {
  TfrmGEdit& e = open();
  e.Modified = true;
  log_.answers = {EditorPrompts::Answer::Cancel};
  EXPECT_FALSE(e.close());
  EXPECT_TRUE(e.isVisible());
}

TEST_F(EditorWindow, EditingOnlyTheBannerAsksNothingOnClosing) {
  TfrmGEdit& e = open();
  e.edtText->setFocus();
  QTest::keyClicks(e.edtText, QStringLiteral("abc"));
  EXPECT_FALSE(e.Modified);
  EXPECT_TRUE(e.close());
  EXPECT_TRUE(log_.questions.isEmpty());
}

TEST_F(EditorWindow, SaveOfANewListAsksForANameStartingWithThePattern) {
  TfrmGEdit& e = open();
  e.Modified = true;
  e.mnuSaveClick();  // dialog cancelled
  EXPECT_EQ(log_.saveStartNames, QStringList{QStringLiteral("*.fwl")});
  EXPECT_TRUE(e.Modified);
  EXPECT_TRUE(e.ListFileName.empty());
}

// ---- Tests over real list files and the settings file ----

std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(EditorWindow, OpenAppendSaveWritesBothListsIntoTheFirstFile) {
  const std::string a = crlf({"1", "10," + S("一尺玉") + "," + S("赤") + ",320,240", "0," + S("菊") + ",,5,6", S("ＡＢ")});
  const std::string b = crlf({"0", "7," + S("柳") + "," + S("青") + ",1,2", S("ＣＤ")});
  writeBytes(QStringLiteral("a.fwl"), a);
  writeBytes(QStringLiteral("b.fwl"), b);
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("a.fwl")), file(QStringLiteral("b.fwl"))};
  e.mnuOpenClick();
  ASSERT_TRUE(log_.errors.isEmpty()) << log_.errors.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(e.list().rowCount(), 2);
  EXPECT_EQ(e.edtText->text(), QStringLiteral("ＡＢ"));
  const QString caption = QStringLiteral("Velyraエディタ - ") + QDir::toNativeSeparators(file(QStringLiteral("a.fwl")));
  EXPECT_EQ(e.windowTitle(), caption);
  EXPECT_FALSE(e.Modified);
  EXPECT_EQ(log_.lastOpenFolder, dir_.path());

  e.mnuLoadClick();
  ASSERT_TRUE(log_.errors.isEmpty());
  EXPECT_EQ(e.list().rowCount(), 3);
  EXPECT_EQ(e.edtText->text(), QStringLiteral("ＡＢＣＤ"));
  EXPECT_TRUE(e.Modified);
  EXPECT_EQ(e.windowTitle(), caption);

  e.mnuSaveClick();
  EXPECT_TRUE(log_.errors.isEmpty());
  EXPECT_EQ(log_.saveDialogs, 0);
  EXPECT_FALSE(e.Modified);
  EXPECT_EQ(readBytes(QStringLiteral("a.fwl")),
            crlf({"2", "10," + S("一尺玉") + "," + S("赤") + ",320,240", "0," + S("菊") + ",,5,6",
                  "7," + S("柳") + "," + S("青") + ",1,2", S("ＡＢＣＤ")}));
  EXPECT_EQ(readBytes(QStringLiteral("b.fwl")), b);
  EXPECT_TRUE(e.stbMainPanels[2]->text().isEmpty());
}

// The rows as a user types them into the fields, saved by the editor, against the same rows given
// to the list tool as tab-separated text: the two files are the same bytes.
TEST_F(EditorWindow, ListSavedFromTheFieldsIsWhatTheListToolWritesForTheSameRows) {
  TfrmGEdit& e = open();
  auto typeInto = [](QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, text);
  };
  auto choose = [](QComboBox* box, Qt::Key key, int presses = 1) {
    box->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < presses; ++i) QTest::keyClick(box, key);
  };
  // Row 1: every cell.
  typeInto(e.edtTime, QStringLiteral("10"));
  choose(e.cmbType, Qt::Key_Down);   // 一尺玉
  choose(e.cmbColor, Qt::Key_Down);  // 赤
  typeInto(e.edtWidth, QStringLiteral("320"));
  typeInto(e.edtHeight, QStringLiteral("240"));
  // Row 2: empty Time, Color and Top.
  QTest::keyClick(e.edtTime, Qt::Key_A, Qt::ControlModifier);
  choose(e.cmbType, Qt::Key_End);  // 文字
  typeInto(e.edtWidth, QStringLiteral("100"));
  // Row 3: a negative Time, no type, a minus sign inside Left.
  QTest::keyClick(e.edtTime, Qt::Key_A, Qt::ControlModifier);
  typeInto(e.edtTime, QStringLiteral("-5"));
  choose(e.cmbColor, Qt::Key_End);  // 虹
  typeInto(e.edtWidth, QStringLiteral("1-2"));
  typeInto(e.edtHeight, QStringLiteral("7"));
  // Row 4: left blank.
  QTest::keyClick(e.edtTime, Qt::Key_A, Qt::ControlModifier);
  e.edtText->setFocus();
  e.edtText->selectAll();
  QTest::keyClicks(e.edtText, QStringLiteral("Ab,c"));
  ASSERT_EQ(e.list().rowCount(), 4);
  ASSERT_EQ(e.list().rows[1], (ListCells{"", S("文字"), "", "100", ""}));

  log_.saveFiles = {file(QStringLiteral("edited.fwl"))};
  e.mnuSaveClick();
  ASSERT_TRUE(log_.errors.isEmpty()) << log_.errors.join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(e.Modified);

  const std::string tsv = "10\t一尺玉\t赤\t320\t240\n"
                          "\t文字\t\t100\t\n"
                          "-5\t\t虹\t1-2\t7\n"
                          "\t\t\t\t\n"
                          "#banner\tAb,c\n";
  writeBytes(QStringLiteral("rows.tsv"), tsv);
  std::ostringstream out, err;
  const auto sjis = [&](const char* name) { return Utf16ToSjis(file(QString::fromLatin1(name)).toStdU16String()); };
  ASSERT_EQ(RunListTool({"from-tsv", sjis("rows.tsv"), sjis("tool.fwl")}, out, err), 0) << err.str();
  const std::string saved = readBytes(QStringLiteral("edited.fwl"));
  EXPECT_EQ(saved, readBytes(QStringLiteral("tool.fwl")));
  EXPECT_EQ(saved, crlf({"3", "10," + S("一尺玉") + "," + S("赤") + ",320,240", "0," + S("文字") + ",,100,0",
                         "-5,," + S("虹") + ",1-2,7", "0,,,0,0", "Ab,c"}));
}

// Records the message panel's text at every paint, as the user would see it during a long open.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted << label_->text();
    return false;
  }
  QStringList painted;

 private:
  QLabel* label_;
};

TEST_F(EditorWindow, OpeningShowsTheProgressDotsAsItGoesAndEmptiesThePanel) {
  std::string text = "24\r\n";
  for (int i = 0; i < 25; ++i) text += std::to_string(i) + ",,,1,2\r\n";
  writeBytes(QStringLiteral("long.fwl"), text + "b\r\n");
  TfrmGEdit& e = open();
  PaintRecorder recorder(e.stbMainPanels[2]);
  log_.openFiles = {file(QStringLiteral("long.fwl"))};
  e.mnuOpenClick();
  ASSERT_EQ(e.list().rowCount(), 25);
  const QString progress = QStringLiteral("開いています。しばらくお待ち下さい");
  ASSERT_TRUE(recorder.painted.contains(progress)) << recorder.painted.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(recorder.painted.contains(progress + QString(13, QChar(u'．'))));
  EXPECT_FALSE(recorder.painted.contains(progress + QString(14, QChar(u'．'))));
  EXPECT_TRUE(e.stbMainPanels[2]->text().isEmpty());
}

TEST_F(EditorWindow, FailedOpenOfANonListFileLeavesListCaptionAndNameAsTheyWere) {
  writeBytes(QStringLiteral("a.fwl"), crlf({"0", "3,,,4,5", "x"}));
  writeBytes(QStringLiteral("notes.txt"), crlf({"hello", "1,2,3,4,5", "y"}));
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("a.fwl")), file(QStringLiteral("notes.txt"))};
  e.mnuOpenClick();
  ASSERT_TRUE(log_.errors.isEmpty());
  e.edtTime->setFocus();
  QTest::keyClicks(e.edtTime, QStringLiteral("9"));  // "39"
  ASSERT_TRUE(e.Modified);
  const QString caption = e.windowTitle();
  log_.answers = {EditorPrompts::Answer::No};
  e.mnuOpenClick();
  EXPECT_EQ(log_.errors, QStringList{QStringLiteral("ファイルを開くのに失敗しました")});
  EXPECT_EQ(times(e.list()), (std::vector<std::string>{"39"}));
  EXPECT_EQ(e.windowTitle(), caption);
  EXPECT_EQ(e.ListFileName, Utf16ToSjis(QDir::toNativeSeparators(file(QStringLiteral("a.fwl"))).toStdU16String()));
  EXPECT_TRUE(e.Modified);

  e.mnuSaveClick();
  EXPECT_EQ(readBytes(QStringLiteral("a.fwl")), crlf({"0", "39,,,4,5", "x"}));
}

TEST_F(EditorWindow, SaveAsOverAnExistingFileAsksAndNoShowsTheDialogAgain) {
  writeBytes(QStringLiteral("old.fwl"), "keep");
  TfrmGEdit& e = open();
  load(e, numberedList(1));
  e.Modified = true;

  log_.saveFiles = {file(QStringLiteral("old.fwl"))};
  log_.answers = {EditorPrompts::Answer::Cancel};
  e.mnuSaveAsClick();
  EXPECT_EQ(readBytes(QStringLiteral("old.fwl")), "keep");
  EXPECT_TRUE(e.ListFileName.empty());
  EXPECT_TRUE(e.Modified);

  log_.saveFiles = {file(QStringLiteral("old.fwl")), file(QStringLiteral("new.fwl"))};
  log_.answers = {EditorPrompts::Answer::No};
  e.mnuSaveAsClick();
  EXPECT_EQ(log_.questions.last(), QStringLiteral("このファイル名はすでに存在します\r\r上書きしてよろしいですか？"));
  EXPECT_EQ(log_.saveStartNames.last(), file(QStringLiteral("old.fwl")));  // the name last chosen
  EXPECT_EQ(readBytes(QStringLiteral("old.fwl")), "keep");
  EXPECT_EQ(readBytes(QStringLiteral("new.fwl")), crlf({"0", "0," + S("菊") + "," + S("赤") + ",10,2", S("ここに文字を入力")}));
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Velyraエディタ - ") + QDir::toNativeSeparators(file(QStringLiteral("new.fwl"))));
  EXPECT_FALSE(e.Modified);
}

TEST_F(EditorWindow, FailedSaveShowsTheErrorAndKeepsTheListMarked) {
  TfrmGEdit& e = open();
  e.Modified = true;
  log_.saveFiles = {file(QStringLiteral("no/such/folder/x.fwl"))};
  e.mnuSaveAsClick();
  EXPECT_EQ(log_.errors, QStringList{QStringLiteral("保存に失敗しました")});
  EXPECT_TRUE(e.Modified);
  EXPECT_EQ(e.windowTitle(), QStringLiteral("Velyraエディタ２"));
  EXPECT_FALSE(e.ListFileName.empty());  // already names the new path
}

TEST_F(EditorWindow, NegativeLeftInTheSettingsOpensAtTheLeftEdge) {
  writeBytes(QStringLiteral("Tarvelle.ini"), crlf({"[Edit]", "Left=-50", "Top=30", "Width=640", "Height=480",
                                                   "ScreenMode=3", "DragFire=0", "ToolButton=0"}));
  TfrmGEdit& e = open(false);
  EXPECT_EQ(e.x(), 0);
  EXPECT_EQ(e.y(), 30);
  EXPECT_EQ(e.width(), 640);
  EXPECT_EQ(e.cmbSize->currentIndex(), 3);
  EXPECT_FALSE(e.chkFire->isChecked());
  EXPECT_FALSE(e.viewOptions.toolButton);
  EXPECT_TRUE(e.viewOptions.textBar);
}

TEST_F(EditorWindow, BoundsBeyondEveryScreenOpenOnTheScreenAndAreWrittenAsShown) {
  writeBytes(QStringLiteral("Tarvelle.ini"), crlf({"[Edit]", "Left=2147483647", "Top=2147483647", "Width=2147483647",
                                                   "Height=2147483647"}));
  TfrmGEdit& e = open();
  const QRect area = e.screen()->availableGeometry();
  // Placed before its window exists, the editor cannot count the frame: its place and inner size.
  EXPECT_TRUE(area.contains(QRect(e.pos(), e.size()))) << e.x() << "," << e.y() << " " << e.width() << "x" << e.height();
  const QSize canvas = e.pbxScreen->canvas().image().size();
  EXPECT_LE(canvas.width(), e.screen()->size().width());
  EXPECT_LE(canvas.height(), e.screen()->size().height());
  const QRect shown(e.pos(), e.size());
  ASSERT_TRUE(e.close());
  const EditSettings s = ReadEditSettings(iniPath(), 1024, 768);
  EXPECT_EQ(QRect(s.Left, s.Top, s.Width, s.Height), shown);
}

TEST_F(EditorWindow, MissingSoundFileIsSwitchedOffInMemoryOnly) {
  writeBytes(QStringLiteral("here.wav"), "RIFF");
  const std::string here = Utf16ToSjis(file(QStringLiteral("here.wav")).toStdU16String());
  const std::string ini = crlf({"[Sound]", "pyrolan1=" + here, "pyrolan4=" + here + ".gone", "Play4=1"});
  writeBytes(QStringLiteral("Tarvelle.ini"), ini);
  TfrmGEdit& e = open(false);
  EXPECT_TRUE(e.sounds.play[1]);
  EXPECT_FALSE(e.sounds.play[4]);
  EXPECT_EQ(readBytes(QStringLiteral("Tarvelle.ini")), ini);
}

TEST_F(EditorWindow, ClosedWhileMaximisedKeepsTheNormalBoundsAndWritesMax) {
  writeBytes(QStringLiteral("Tarvelle.ini"), crlf({"[Edit]", "Left=10", "Top=20", "Width=700", "Height=500"}));
  TfrmGEdit& e = open(false);
  e.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
  ASSERT_TRUE(e.isMaximized());
  ASSERT_TRUE(e.close());
  const EditSettings s = ReadEditSettings(iniPath(), 1024, 768);
  EXPECT_EQ(s.Left, 10);
  EXPECT_EQ(s.Top, 20);
  EXPECT_EQ(s.Width, 700);
  EXPECT_EQ(s.Height, 500);
  EXPECT_TRUE(s.Max);
  EXPECT_NE(readBytes(QStringLiteral("Tarvelle.ini")).find("Max=1"), std::string::npos);

  TfrmGEdit next(nullptr, iniPath(), "");
  EXPECT_TRUE(next.windowState() & Qt::WindowMaximized);
}

TEST_F(EditorWindow, ClosedInTheNormalStateWritesItsBoundsAndOptions) {
  TfrmGEdit& e = open(false);
  e.move(33, 44);
  e.resize(720, 530);
  e.chkFire->setChecked(false);
  e.cmbSize->setCurrentIndex(2);
  e.viewOptions.timeBar = false;
  e.show();
  e.TimFire->start();
  QSignalSpy closing(&e, &TfrmGEdit::closing);
  ASSERT_TRUE(e.close());
  EXPECT_FALSE(e.TimFire->isActive());
  EXPECT_EQ(closing.count(), 1);
  const EditSettings s = ReadEditSettings(iniPath(), 1024, 768);
  EXPECT_EQ(s.Width, 720);
  EXPECT_EQ(s.Height, 530);
  EXPECT_FALSE(s.Max);
  EXPECT_EQ(s.ScreenMode, 2);
  EXPECT_FALSE(s.DragFire);
  EXPECT_FALSE(s.TimeBar);
  EXPECT_TRUE(s.RunButton);
}

TEST_F(EditorWindow, SettingsThatCannotBeWrittenAreReportedAndTheWindowStillCloses) {
  TfrmGEdit e(nullptr, Utf16ToSjis(file(QStringLiteral("missing/Tarvelle.ini")).toStdU16String()), "");
  e.setPrompts(std::make_unique<ScriptedPrompts>(log_));
  e.show();
  EXPECT_TRUE(e.close());
  ASSERT_EQ(log_.errors.size(), 1);
  EXPECT_TRUE(log_.errors[0].contains(QStringLiteral("Tarvelle.ini")));
}

struct BadOpen {
  const char* name;
  const char* fileName;
  std::string bytes;  // not written when empty
};

class OpenFailure : public EditorWindow, public ::testing::WithParamInterface<BadOpen> {};

TEST_P(OpenFailure, ShowsTheErrorAndKeepsWhatWasOpen) {
  writeBytes(QStringLiteral("a.fwl"), crlf({"1", "1,,,2,3", "4,,,5,6", "ban"}));
  if (!GetParam().bytes.empty()) writeBytes(QString::fromLatin1(GetParam().fileName), GetParam().bytes);
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("a.fwl")), file(QString::fromLatin1(GetParam().fileName))};
  e.mnuOpenClick();
  ASSERT_TRUE(log_.errors.isEmpty());
  const QString caption = e.windowTitle();
  const std::string name = e.ListFileName;

  e.mnuLoadClick();
  EXPECT_EQ(log_.errors, QStringList{QStringLiteral("ファイルを開くのに失敗しました")});
  EXPECT_FALSE(e.Modified);
  log_.openFiles = {file(QString::fromLatin1(GetParam().fileName))};
  e.mnuOpenClick();
  EXPECT_EQ(log_.errors.size(), 2);
  EXPECT_EQ(times(e.list()), (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(e.edtText->text(), QStringLiteral("ban"));
  EXPECT_EQ(e.windowTitle(), caption);
  EXPECT_EQ(e.ListFileName, name);
  EXPECT_FALSE(e.Modified);
  EXPECT_TRUE(e.stbMainPanels[2]->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailure,
    ::testing::Values(BadOpen{"countIsAWord", "words.txt", "hello\r\n1,2,3,4,5\r\n"},
                      BadOpen{"lineFeedsOnly", "lf.fwl", "0\n1,,,2,3\nbanner\n"},
                      BadOpen{"blankAfterCount", "blank.fwl", "0 \r\n1,,,2,3\r\nb\r\n"},
                      BadOpen{"missingFile", "gone.fwl", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The real dialogs behind the prompts, answered from a timer while they are shown.
// A dialog that does not turn up is closed unanswered, so that the test fails instead of hanging.
template <class Dialog>
void whenShown(const std::function<void(Dialog&)>& act, int triesLeft = 100) {
  QTimer::singleShot(10, [act, triesLeft] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* d = qobject_cast<Dialog*>(modal)) {
      act(*d);
    } else if (triesLeft > 0) {
      whenShown(act, triesLeft - 1);
    } else if (modal) {
      ADD_FAILURE() << "the expected dialog was not shown";
      modal->close();
    }
  });
}

TEST_F(EditorWindow, FileDialogsOfferListFilesAndAddTheDefaultExtension) {
  QtEditorPrompts prompts;
  QStringList filters;
  QString folder;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    filters = d.nameFilters();
    folder = d.directory().absolutePath();
    d.reject();
  });
  EXPECT_TRUE(prompts.chooseOpenFile(nullptr, dir_.path()).isEmpty());  // cancelled
  EXPECT_EQ(filters, (QStringList{QStringLiteral("花火リスト(*.fwl)"), QStringLiteral("すべてのファイル(*.*)")}));
  EXPECT_EQ(folder, QDir(dir_.path()).absolutePath());

  // A name typed without an extension comes back with ".fwl"; an existing file is not questioned
  // by the dialog itself (the command asks).
  writeBytes(QStringLiteral("there.fwl"), "x");
  bool confirmsOverwrite = true;
  whenShown<QFileDialog>([&](QFileDialog& d) {
    confirmsOverwrite = !d.testOption(QFileDialog::DontConfirmOverwrite);
    // As the user types it into the name field.
    auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
      ADD_FAILURE() << "the save dialog has no name field";
      d.reject();
      return;
    }
    name->setText(file(QStringLiteral("mylist")));
    QMetaObject::invokeMethod(&d, "accept");
  });
  const QString chosen = prompts.chooseSaveFile(nullptr, QStringLiteral("*.fwl"));
  EXPECT_EQ(QDir::cleanPath(chosen).toStdString(), QDir::cleanPath(file(QStringLiteral("mylist.fwl"))).toStdString());
  EXPECT_FALSE(confirmsOverwrite);
}

TEST_F(EditorWindow, QuestionBoxClosedWithoutAnAnswerIsCancel) {
  QtEditorPrompts prompts;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QMessageBox::StandardButtons buttons;
  whenShown<QMessageBox>([&](QMessageBox& box) {
    icon = box.icon();
    text = box.text();
    buttons = box.standardButtons();
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  EXPECT_EQ(prompts.ask(nullptr, QStringLiteral("内容が変更されています\r\r内容を保存しますか？")), EditorPrompts::Answer::Cancel);
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(text, QStringLiteral("内容が変更されています\n\n内容を保存しますか？"));

  whenShown<QMessageBox>([&](QMessageBox& box) {
    icon = box.icon();
    box.button(QMessageBox::No)->click();
  });
  EXPECT_EQ(prompts.ask(nullptr, QStringLiteral("?")), EditorPrompts::Answer::No);

  whenShown<QMessageBox>([&](QMessageBox& box) {
    icon = box.icon();
    buttons = box.standardButtons();
    box.accept();
  });
  prompts.showError(nullptr, QStringLiteral("保存に失敗しました"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST_F(EditorWindow, RunListEditorShowsAModalEditorAndReturnsWhenItCloses) {
  bool sawEditor = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TfrmGEdit*>(QApplication::activeModalWidget());
    sawEditor = editor != nullptr && editor->isVisible();
    if (editor) editor->close();
  });
  RunListEditorWith(nullptr, iniPath(), "");
  EXPECT_TRUE(sawEditor);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return qobject_cast<TfrmGEdit*>(w) != nullptr; }));
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("Tarvelle.ini"))));  // section Edit written on closing
}

// ---- The list's music: read and written with the list, never failing it ----

class EditorMusicFiles : public EditorWindow {
 protected:
  void SetUp() override {
    EditorWindow::SetUp();
    QDir(dir_.path()).mkpath(QStringLiteral("m"));
    QDir(dir_.path()).mkpath(QStringLiteral("other"));
    ASSERT_TRUE(music::testing::WriteWaveFile(native(QStringLiteral("m/song.wav")),
                                              music::testing::SteadyDrums(120, 10, 44100).pcm, 44100));
    writeBytes(QStringLiteral("a.fwl"), ListFileBytes(numberedList(2)));
    writeBytes(QStringLiteral("b.fwl"), ListFileBytes(numberedList(1)));
  }
  std::string sjis(const QString& name) const { return SjisFromQString(QDir::toNativeSeparators(file(name))); }
  std::filesystem::path native(const QString& name) const { return std::filesystem::path(file(name).toStdString()); }
  // The music is decoded and analysed off the GUI thread: waits until that is done.
  static bool musicSettled(TfrmGEdit& e, int timeoutMs = 30000) {
    auto* c = e.findChild<MusicCommand*>(QStringLiteral("musicCommand"));
    if (!c) return false;
    QElapsedTimer t;
    t.start();
    while (c->busy() && t.elapsed() < timeoutMs) QTest::qWait(10);
    return !c->busy();
  }
};

TEST_F(EditorMusicFiles, OpenTakesTheListsMusicAndSaveAsCarriesItIntoAnotherFolder) {
  ASSERT_FALSE(WriteMusicLink(sjis(QStringLiteral("a.fwl")), MusicLink{native(QStringLiteral("m/song.wav")), 750}));
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("a.fwl"))};
  e.mnuOpenClick();
  ASSERT_TRUE(e.music.link());
  ASSERT_TRUE(musicSettled(e));
  EXPECT_EQ(e.music.link()->file, native(QStringLiteral("m/song.wav")));
  EXPECT_EQ(e.music.link()->offsetMs, 750);
  EXPECT_TRUE(e.stbMainPanels[2]->text().startsWith(QStringLiteral("音楽: song.wav（テンポ 1")))
      << e.stbMainPanels[2]->text().toStdString();

  log_.saveFiles = {file(QStringLiteral("other/b2.fwl"))};
  e.mnuSaveAsClick();
  ASSERT_TRUE(log_.errors.isEmpty()) << log_.errors.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(readBytes(QStringLiteral("other/b2.fwl")), ListFileBytes(numberedList(2))) << "the list file is as ever";
  const MusicLinkRead read = ReadMusicLink(sjis(QStringLiteral("other/b2.fwl")));
  ASSERT_TRUE(read.link);
  EXPECT_EQ(read.link->file, native(QStringLiteral("m/song.wav")));
  EXPECT_EQ(read.link->offsetMs, 750);
  EXPECT_NE(readBytes(QStringLiteral("other/b2.fwl.music")).find("File=../m/song.wav"), std::string::npos);
}

TEST_F(EditorMusicFiles, MissingMusicIsAStatusMessageAndTheListOpensAllTheSame) {
  ASSERT_FALSE(WriteMusicLink(sjis(QStringLiteral("a.fwl")), MusicLink{native(QStringLiteral("m/gone.mp3")), 0}));
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("a.fwl"))};
  e.mnuOpenClick();
  ASSERT_TRUE(musicSettled(e));
  EXPECT_TRUE(log_.errors.isEmpty());
  EXPECT_EQ(e.list().rowCount(), 2);
  EXPECT_FALSE(e.Modified);
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("音楽ファイルが見つかりません（音楽なしで再生します。）"));
  ASSERT_TRUE(e.music.link()) << "kept, so that saving does not drop what the user chose";
  e.mnuSaveClick();
  EXPECT_TRUE(ReadMusicLink(sjis(QStringLiteral("a.fwl"))).link);
}

TEST_F(EditorMusicFiles, AppendBringsNoMusicAndNewDropsIt) {
  ASSERT_FALSE(WriteMusicLink(sjis(QStringLiteral("a.fwl")), MusicLink{native(QStringLiteral("m/song.wav")), 10}));
  ASSERT_FALSE(WriteMusicLink(sjis(QStringLiteral("b.fwl")), MusicLink{native(QStringLiteral("other/x.ogg")), 20}));
  TfrmGEdit& e = open();
  log_.openFiles = {file(QStringLiteral("a.fwl")), file(QStringLiteral("b.fwl"))};
  e.mnuOpenClick();
  e.mnuLoadClick();
  ASSERT_TRUE(e.music.link());
  EXPECT_EQ(e.music.link()->offsetMs, 10);
  log_.answers = {EditorPrompts::Answer::No};  // discard the appended rows
  e.mnuNewClick();
  EXPECT_FALSE(e.music.link());
}

TEST_F(EditorMusicFiles, SavingAListWithoutMusicOverOneWithMusicRemovesItsSidecar) {
  ASSERT_FALSE(WriteMusicLink(sjis(QStringLiteral("a.fwl")), MusicLink{native(QStringLiteral("m/song.wav")), 0}));
  TfrmGEdit& e = open();
  log_.saveFiles = {file(QStringLiteral("a.fwl"))};
  log_.answers = {EditorPrompts::Answer::Yes};  // overwrite
  e.mnuSaveAsClick();
  ASSERT_TRUE(log_.errors.isEmpty());
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("a.fwl.music"))));
  EXPECT_FALSE(ReadMusicLink(sjis(QStringLiteral("a.fwl"))).link);
}

// The music command in the window: attach, the strip, snap, the preview on the music's clock, tap.
class EditorMusicCommand : public EditorMusicFiles {
 protected:
  MusicCommand& command(TfrmGEdit& e) {
    auto* c = e.findChild<MusicCommand*>(QStringLiteral("musicCommand"));
    EXPECT_NE(c, nullptr);
    c->setFileChooser([this] { return file(QStringLiteral("m/song.wav")); });
    c->setPositionSource([this] { return heard; });
    return *c;
  }
  QAction* action(TfrmGEdit& e, const char* name) { return e.findChild<QAction*>(QString::fromLatin1(name)); }
  // One event of the frame timer, as it comes when the timer fires.
  void timerEvent(TfrmGEdit& e) { QMetaObject::invokeMethod(e.TimFire, "timeout"); }
  int64_t heard = -1;
};

TEST_F(EditorMusicCommand, AttachAnalysesAndShowsTheMusicInTheTimelineRemoveTakesItAway) {
  TfrmGEdit& e = open();
  MusicCommand& c = command(e);
  ASSERT_NE(action(e, "mnuMusic"), nullptr);
  EXPECT_EQ(action(e, "mnuMusic")->text(), QStringLiteral("音楽を付ける(&M)..."));
  EXPECT_FALSE(action(e, "mnuMusicRemove")->isEnabled());
  action(e, "mnuMusic")->trigger();
  ASSERT_TRUE(musicSettled(e));
  ASSERT_TRUE(e.music.link());
  EXPECT_TRUE(e.Modified);
  EXPECT_NEAR(c.overview().bpm, 120, 1);
  EXPECT_TRUE(c.timeline()->hasMusic());
  EXPECT_EQ(action(e, "mnuMusic")->text(), QStringLiteral("音楽を差し替える(&M)..."));
  EXPECT_TRUE(action(e, "mnuMusicRemove")->isEnabled());
  action(e, "mnuMusicRemove")->trigger();
  EXPECT_FALSE(e.music.link());
  EXPECT_FALSE(c.timeline()->hasMusic());
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("音楽を外しました"));
}

// Decoding and analysing go on off the GUI thread: the status bar tells the stage, the grid takes
// edits meanwhile, a second attach drops the first one's work, and a window closed meanwhile
// leaves its work to end on its own with nothing delivered.
TEST_F(EditorMusicCommand, AttachWorksInTheBackgroundASecondAttachOrClosingDropsTheWork) {
  ASSERT_TRUE(music::testing::WriteWaveFile(native(QStringLiteral("m/long.wav")),
                                            music::testing::SteadyDrums(90, 240, 44100).pcm, 44100));
  TfrmGEdit& e = open();
  MusicCommand& c = command(e);
  QString next = file(QStringLiteral("m/long.wav"));
  c.setFileChooser([&next] { return next; });
  QElapsedTimer t;
  t.start();
  action(e, "mnuMusic")->trigger();
  EXPECT_LT(t.elapsed(), 500) << "the menu handler returned at once";
  EXPECT_TRUE(c.busy());
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("音楽を読み込んでいます..."));
  e.listModel().setCell(0, kColLeft, "123");
  EXPECT_EQ(e.list().rows[0][kColLeft], "123") << "the grid takes edits meanwhile";
  next = file(QStringLiteral("m/song.wav"));
  action(e, "mnuMusic")->trigger();  // replaced before the long track was done
  ASSERT_TRUE(musicSettled(e));
  EXPECT_NEAR(c.overview().bpm, 120, 1) << "the second track's analysis, not the first's";
  EXPECT_NEAR(static_cast<double>(c.overview().lengthMs), 10000, 50);
  QTest::qWait(200);
  EXPECT_NEAR(c.overview().bpm, 120, 1) << "the first track's work never arrives";
  EXPECT_TRUE(e.stbMainPanels[2]->text().startsWith(QStringLiteral("音楽: song.wav"))) << e.stbMainPanels[2]->text().toStdString();

  next = file(QStringLiteral("m/long.wav"));
  action(e, "mnuMusic")->trigger();
  ASSERT_TRUE(c.busy());
  editor_.reset();  // the window and its command are gone while the track is being decoded
  QTest::qWait(3000);  // the work ends on its own and delivers to no one
}

TEST_F(EditorMusicCommand, SnapPutsTheChosenRowsBreaksOnTheBeats) {
  TfrmGEdit& e = open();
  MusicCommand& c = command(e);
  ProgramList list;
  list.rows = {{"3", S("牡丹"), S("赤"), "1", "1"}, {"13", S("牡丹"), S("赤"), "1", "1"}, {"7", S("牡丹"), S("赤"), "1", "1"}};
  load(e, list);
  action(e, "mnuMusic")->trigger();
  ASSERT_TRUE(musicSettled(e));
  e.music.setOffset(120);
  e.SelectRows(0, 2);
  const std::vector<RowTiming> was = RowTimings(e.list());
  QTest::keyClick(&e, Qt::Key_B, Qt::ControlModifier);
  const std::vector<RowTiming> t = RowTimings(e.list());
  int moved = 0;
  for (size_t r = 0; r < 3; ++r) {
    moved += t[r].breakTick != was[r].breakTick;
    const double at = static_cast<double>(MusicTimeOfTick(t[r].breakTick, 120));
    double nearest = 1e9;
    for (double b : c.overview().snapTargets()) nearest = std::min(nearest, std::abs(b - at));
    EXPECT_LE(nearest, kTickMs / 2.0) << "row " << r + 1;
  }
  ASSERT_GT(moved, 0);
  EXPECT_EQ(e.stbMainPanels[2]->text(), QStringLiteral("%1 行を拍に合わせました").arg(moved)) << "the rows that moved";
}

TEST_F(EditorMusicCommand, PlaybackRunsTheTicksTheMusicHasReachedAndATapRecordsAtThatTick) {
  TfrmGEdit& e = open();
  MusicCommand& c = command(e);
  action(e, "mnuMusic")->trigger();
  ASSERT_TRUE(musicSettled(e));
  e.music.setOffset(0);
  heard = 0;
  e.run().sbnRecClick();  // recording and playing, the timer on
  ASSERT_TRUE(c.clock().active());
  heard = 0;
  timerEvent(e);
  EXPECT_EQ(c.clock().ticksRun(), 1);
  heard = 1000;  // the music a second on: tick 21 is due
  for (int k = 0; k < 3; ++k) timerEvent(e);
  EXPECT_EQ(c.clock().ticksRun(), 21);
  EXPECT_EQ(c.timeline()->position(), 1000);
  timerEvent(e);
  EXPECT_EQ(c.clock().ticksRun(), 21) << "nothing more until the music moves on";
  QTest::keyClick(&e, Qt::Key_F4);
  EXPECT_EQ(e.list().rows[0][kColTime], "21") << "the tap was written at the music's tick";
  EXPECT_EQ(e.list().rows[0][kColType], S("一尺玉"));
  e.run().sbnStopClick();
  QTRY_VERIFY(!c.clock().active());
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// Undo and redo as a user works them: typing and the keys, the edit menu's items following.
TEST_F(EditorWindow, UndoAndRedoKeysTakeTheListBackToTheSavedRowsAndForwardAgain) {
  TfrmGEdit& e = open();
  QAction* undo = e.action(EditorCommand::Undo);
  QAction* redo = e.action(EditorCommand::Redo);
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  ASSERT_EQ(e.mnuEdit->actions().value(0), undo) << "the edit menu begins with undo";
  ASSERT_EQ(e.mnuEdit->actions().value(1), redo);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  // Three rows typed and saved.
  for (const char* time : {"10", "20", "30"}) {
    if (std::string(time) != "10") QTest::keyClick(e.sgdList, Qt::Key_A, Qt::ControlModifier);  // add a row
    e.edtTime->setFocus();
    QTest::keyClicks(e.edtTime, QString::fromLatin1(time));
  }
  ASSERT_EQ(times(e.list()), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text().toStdString(), "元に戻す - セルの変更(&U)");
  log_.saveFiles.push_back(file(QStringLiteral("three.fwl")));
  e.mnuSave->trigger();
  ASSERT_FALSE(e.Modified);
  const std::string saved = readBytes(QStringLiteral("three.fwl"));
  ASSERT_FALSE(saved.empty());

  // A row deleted, one added and typed into.
  e.setCurrentCell(1, 0);
  QTest::keyClick(e.sgdList, Qt::Key_Delete, Qt::ControlModifier);
  QTest::keyClick(e.sgdList, Qt::Key_A, Qt::ControlModifier);
  e.edtTime->setFocus();
  QTest::keyClicks(e.edtTime, QStringLiteral("40"));
  const ProgramList edited = e.list();
  ASSERT_EQ(times(edited), (std::vector<std::string>{"10", "30", "40"}));

  // Back to the saved rows: three steps, and the list is as saved.
  e.sgdList->setFocus();
  QTest::keyClick(e.sgdList, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(e.sgdList, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undo->text().toStdString(), "元に戻す - 行の削除(&U)");
  EXPECT_EQ(redo->text().toStdString(), "やり直し - 行の追加(&R)");
  QTest::keyClick(e.sgdList, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(times(e.list()), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_FALSE(e.Modified) << "back at the saved list";
  e.mnuSave->trigger();
  EXPECT_EQ(readBytes(QStringLiteral("three.fwl")), saved) << "saving writes the saved bytes again";

  // On until nothing changes: the list as the window opened.
  int presses = 0;
  for (ProgramList before; presses < 40 && !(before.rows == e.list().rows && presses > 0); ++presses) {
    before = e.list();
    QTest::keyClick(e.sgdList, Qt::Key_Z, Qt::ControlModifier);
  }
  EXPECT_LT(presses, 40);
  EXPECT_EQ(e.list().rows, std::vector<ListCells>(1));
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(e.Modified) << "the opened window's list is not the saved one";

  // Forward until nothing changes, by both redo keys: the edited rows.
  presses = 0;
  for (ProgramList before; presses < 40 && !(before.rows == e.list().rows && presses > 0); ++presses) {
    before = e.list();
    if (presses % 2)
      QTest::keyClick(e.sgdList, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
      QTest::keyClick(e.sgdList, Qt::Key_Y, Qt::ControlModifier);
  }
  EXPECT_EQ(e.list().rows, edited.rows);
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_TRUE(e.Modified);
}

// Inside a field being typed into, Ctrl+Z takes back the field's typing as a text box does; the
// list's history only once the field has nothing of its own to take back.
TEST_F(EditorWindow, CtrlZInAFieldUndoesItsTypingBeforeTheList) {
  TfrmGEdit& e = open();
  QTest::keyClick(e.sgdList, Qt::Key_A, Qt::ControlModifier);  // a second row: a step to undo
  ASSERT_EQ(e.list().rowCount(), 2);
  e.edtWidth->setFocus();
  QTest::keyClicks(e.edtWidth, QStringLiteral("321"));
  ASSERT_EQ(e.list().rows[1][kColLeft], "321");
  QSignalSpy listUndo(e.action(EditorCommand::Undo), &QAction::triggered);

  QTest::keyClick(e.edtWidth, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(listUndo.count(), 0) << "the field's own undo";
  EXPECT_EQ(e.edtWidth->text(), QString());
  EXPECT_EQ(e.list().rows[1][kColLeft], "") << "the cell follows the field";
  EXPECT_EQ(e.list().rowCount(), 2);
  EXPECT_EQ(e.action(EditorCommand::Undo)->text().toStdString(), "元に戻す - 行の追加(&U)")
      << "the typing taken back in the field leaves no step";

  QTest::keyClick(e.edtWidth, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(listUndo.count(), 1) << "nothing left in the field: the list's undo";
  EXPECT_EQ(e.list().rowCount(), 1);
}

// The banner line's typing is a step of its own, which sets no Modified.
TEST_F(EditorWindow, TheBannerLinesTypingIsUndone) {
  TfrmGEdit& e = open();
  e.edtText->setFocus();
  e.edtText->selectAll();
  QTest::keyClicks(e.edtText, QStringLiteral("fire"));
  EXPECT_FALSE(e.Modified);
  e.sgdList->setFocus();
  EXPECT_EQ(e.action(EditorCommand::Undo)->text().toStdString(), "元に戻す - 文字の変更(&U)");
  QTest::keyClick(e.sgdList, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e.edtText->text(), QStringLiteral("ここに文字を入力"));
  EXPECT_EQ(e.session().bannerBytes(), S("ここに文字を入力"));
  QTest::keyClick(e.sgdList, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(e.edtText->text(), QStringLiteral("fire"));
}

}  // namespace
}  // namespace tv
