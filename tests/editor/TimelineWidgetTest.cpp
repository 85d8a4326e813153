// The timeline in the editor window on the offscreen platform, driven as a user drives it:
// markers where the rows break, a drag of a marker saved into the list file, the arrow keys,
// Delete, a double-click on empty ground, the view menu's item.
#include "FGEdit.h"
#include "ListFile.h"
#include "ListGrid.h"
#include "ScriptedPrompts.h"
#include "SjisText.h"
#include "Timeline.h"
#include "TimelineWidget.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tv {
namespace {

// The cells are in column order: time, type, colour, then two numbers kept as text. The colour is
// an index into ColorNames().
ListCells Row(const char* time, int color) {
  return {time, TypeNames()[3], ColorNames()[static_cast<size_t>(color)], "320", "240"};
}

// Each test starts with the same three-row list, opened from a real file in a temporary folder.
class TimelineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ProgramList list;
    // A row's time counts from the row before it, and the first tick is 1: 1 + 20 = 21, 21 + 40 =
    // 61, 61 + 40 = 101. Moving one row therefore shifts the later ones unless the next time makes
    // up for it.
    list.rows = {Row("20", 1), Row("40", 2), Row("40", 3)};  // red, green, blue: ticks 21, 61, 101
    ASSERT_FALSE(WriteListFile(path(), list));
    const std::string exeDir = Utf16ToSjis((dir_.path() + QLatin1Char('/')).toStdU16String());
    editor_ = std::make_unique<TfrmGEdit>(nullptr, sjis(QStringLiteral("Tarvelle.ini")), exeDir);
    editor_->setPrompts(std::make_unique<ScriptedPrompts>(log_));
    editor_->resize(1000, 700);
    editor_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
    // One answer is queued and mnuOpenClick uses it up; a later file dialog would get an empty
    // name.
    log_.openFiles = {dir_.filePath(QStringLiteral("three.fwl"))};
    editor_->mnuOpenClick();
    QApplication::processEvents();
    // Borrowed from the editor, so it is valid only as long as editor_ lives.
    timeline_ = editor_->pnlTimeline;
    ASSERT_NE(timeline_, nullptr);
  }
  std::string sjis(const QString& name) const { return Utf16ToSjis(dir_.filePath(name).toStdU16String()); }
  std::string path() const { return sjis(QStringLiteral("three.fwl")); }

  // Pending events run first, so the positions belong to the window as it now stands. They go
  // stale once rows move; take them again after an edit.
  std::vector<TimelineCueLayout> cues() {
    QApplication::processEvents();
    std::vector<TimelineCueLayout> out;
    timeline_->timeline().layout(editor_->session().selectedRows(), out);
    return out;
  }
  // The image has the widget's size, so layout coordinates index its pixels directly. RGB32 reads
  // back as opaque, which lets pixels be compared with qRgb values.
  QImage picture() {
    QImage img(timeline_->size(), QImage::Format_RGB32);
    QPainter p(&img);
    timeline_->paintInto(p);
    return img;
  }
  // The buttons argument is what is held after the event, hence NoButton on a release. sendEvent
  // delivers before it returns, so the event can live on the stack.
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, QPointF(at), timeline_->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(timeline_, &e);
  }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    // Multiplying before dividing makes the fourth move land exactly on the target: over 80 pixels
    // the moves go to 20, 40, 60 and 80.
    for (int i = 1; i <= 4; ++i) mouse(QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton, mods);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
  }

  // editor_ is destroyed before log_, to which its prompts hold a reference.
  QTemporaryDir dir_;
  PromptLog log_;
  std::unique_ptr<TfrmGEdit> editor_;
  TimelineWidget* timeline_ = nullptr;
};

TEST_F(TimelineWindow, ThreeMarkersInTheirColoursWhereTheRowsBreak) {
  EXPECT_TRUE(timeline_->isVisible());
  EXPECT_EQ(timeline_->accessibleName(), QStringLiteral("タイムライン"));
  const std::vector<TimelineCueLayout> c = cues();
  ASSERT_EQ(c.size(), 3u);
  // Breaks at 1000, 3000 and 5000 ms: x proportional to the time from the view's start.
  const double x0 = timeline_->timeline().xOfMs(0);
  // Ratios of distances from time 0 hold at whatever zoom the window opens with: 3000 / 1000 = 3
  // and 5000 / 1000 = 5. The tolerance absorbs rounding to whole pixels.
  EXPECT_NEAR((c[1].breakX - x0) / (c[0].breakX - x0), 3.0, 0.05);
  EXPECT_NEAR((c[2].breakX - x0) / (c[0].breakX - x0), 5.0, 0.05);
  const QImage img = picture();
  const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(img.pixel(c[static_cast<size_t>(r)].breakX, c[static_cast<size_t>(r)].y), expected[r]) << "row " << r + 1;
  // A selection made in the grid: those markers are outlined, the others not.
  editor_->SelectRows(1, 2);
  const QImage selected = picture();
  // Two pixels outside the marker's half width, where white shows for a selected row.
  // SelectRows(1, 2) counts from 0 and includes both ends, so the second and third rows must have
  // it.
  const int outline = Timeline::kMarkerHalf + 2;
  for (int r = 0; r < 3; ++r) {
    const TimelineCueLayout& m = c[static_cast<size_t>(r)];
    EXPECT_EQ(selected.pixel(m.breakX - outline, m.y) == qRgb(255, 255, 255), r >= 1) << "row " << r + 1;
  }
}

TEST_F(TimelineWindow, DraggingTheMiddleMarkerRightAndSavingChangesOnlyItsTimeAndTheNextOne) {
  const std::vector<TimelineCueLayout> c = cues();
  ASSERT_EQ(c.size(), 3u);
  // Milliseconds per tick over milliseconds per pixel: 50 ms a tick at 10 ms a pixel would be 5
  // pixels. Computing it keeps the drag at 10 ticks at any window width.
  const double pxPerTick = kTickMs / timeline_->timeline().msPerPx();
  drag(QPoint(c[1].breakX, c[1].y), QPoint(c[1].breakX + static_cast<int>(std::lround(10 * pxPerTick)), c[1].y));
  EXPECT_EQ(editor_->currentRow(), 1) << "the click made the row current";
  EXPECT_TRUE(editor_->Modified);
  editor_->mnuSaveClick();
  EXPECT_TRUE(log_.errors.isEmpty()) << log_.errors.join(QLatin1Char('\n')).toStdString();
  // The list came from a file, so saving goes back there without asking for a name.
  EXPECT_EQ(log_.saveDialogs, 0);
  ProgramList saved;
  ASSERT_FALSE(ReadListFile(path(), saved)) << "false: read without a fault";
  ASSERT_EQ(saved.rowCount(), 3);
  EXPECT_EQ(saved.rows[0][kColTime], "20");
  // The 10 ticks added here are taken from the next row: 40 + 10 = 50 and 40 - 10 = 30. The sum
  // stays 100, which leaves the last row at tick 101.
  EXPECT_EQ(saved.rows[1][kColTime], "50");
  EXPECT_EQ(saved.rows[2][kColTime], "30");
  EXPECT_EQ(RowTimings(saved)[2].tick, 101) << "the last row keeps its moment";
  const std::vector<TimelineCueLayout> after = cues();
  EXPECT_NEAR(after[1].breakX - c[1].breakX, 10 * pxPerTick, 1.5) << "the marker shows where it went";
}

TEST_F(TimelineWindow, ADragStopsAtTheNextRowAndNeverPassesIt) {
  const std::vector<TimelineCueLayout> c = cues();
  drag(QPoint(c[1].breakX, c[1].y), QPoint(c[2].breakX + 80, c[1].y));
  // The pointer ends 80 pixels beyond the next marker, but the row can gain no more than the 40
  // ticks the next one has: 40 + 40 = 80 and 40 - 40 = 0. Both rows then fall on the same tick.
  EXPECT_EQ(editor_->list().rows[1][kColTime], "80");
  EXPECT_EQ(editor_->list().rows[2][kColTime], "0");
}

TEST_F(TimelineWindow, ArrowKeysNudgeTheSelectionAndDeleteDeletesIt) {
  const std::vector<TimelineCueLayout> c = cues();
  mouse(QEvent::MouseButtonPress, QPoint(c[0].breakX, c[0].y), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(c[0].breakX, c[0].y), Qt::NoButton);
  mouse(QEvent::MouseButtonPress, QPoint(c[1].breakX, c[1].y), Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, QPoint(c[1].breakX, c[1].y), Qt::NoButton, Qt::ShiftModifier);
  EXPECT_EQ(editor_->session().selectedRows(), (EditorRowRange{0, 1}));
  // The key clicks below rely on the mouse press having given the timeline the focus.
  ASSERT_TRUE(timeline_->hasFocus());
  QTest::keyClick(timeline_, Qt::Key_Right);
  QTest::keyClick(timeline_, Qt::Key_Right);
  QTest::keyClick(timeline_, Qt::Key_Left);
  // Two steps right and one left make one tick. The first row's time takes it, the second keeps
  // its distance from the first, and the row after the selection gives it back: 21 + 40 + 39 =
  // 100.
  EXPECT_EQ(editor_->list().rows[0][kColTime], "21");
  EXPECT_EQ(editor_->list().rows[1][kColTime], "40");
  EXPECT_EQ(editor_->list().rows[2][kColTime], "39");
  // A plain click on one of them makes it the one current row; Delete takes the two again.
  const std::vector<TimelineCueLayout> moved = cues();
  mouse(QEvent::MouseButtonPress, QPoint(moved[0].breakX, moved[0].y), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(moved[0].breakX, moved[0].y), Qt::NoButton);
  EXPECT_EQ(editor_->session().selectedRows(), (EditorRowRange{0, 0}));
  // Ctrl adds the second marker to the single row chosen by the plain click.
  mouse(QEvent::MouseButtonPress, QPoint(moved[1].breakX, moved[1].y), Qt::LeftButton, Qt::ControlModifier);
  mouse(QEvent::MouseButtonRelease, QPoint(moved[1].breakX, moved[1].y), Qt::NoButton, Qt::ControlModifier);
  EXPECT_EQ(editor_->session().selectedRows(), (EditorRowRange{0, 1}));
  QTest::keyClick(timeline_, Qt::Key_Delete);
  ASSERT_EQ(editor_->list().rowCount(), 1);
  // Colour 3 belongs to the original third row, so the two selected rows are the ones that went.
  EXPECT_EQ(editor_->list().rows[0][kColColor], ColorNames()[3]);
}

TEST_F(TimelineWindow, ADoubleClickOnEmptyGroundAddsARowBreakingThere) {
  const std::vector<TimelineCueLayout> c = cues();
  // The type and colour are chosen before the double-click because the new row takes them from the
  // current choice.
  editor_->sbnTypeClick(6);
  editor_->sbnColorClick(4);
  // Halfway between two markers on their own line, so the click hits neither of them.
  const int x = (c[1].breakX + c[2].breakX) / 2;
  // Read before the click, while the view is still the one the x position was taken from.
  const int64_t tick = timeline_->timeline().tickAtX(x);
  QTest::mouseDClick(timeline_, Qt::LeftButton, {}, QPoint(x, c[1].y));
  ASSERT_EQ(editor_->list().rowCount(), 4);
  EXPECT_EQ(editor_->currentRow(), 2);
  EXPECT_EQ(editor_->list().rows[2][kColType], TypeNames()[6]);
  EXPECT_EQ(editor_->list().rows[2][kColColor], ColorNames()[4]);
  const std::vector<RowTiming> t = RowTimings(editor_->list());
  // The click sets the moment of the break, which is kept apart from the row's own tick; hence
  // breakTick here and tick for the row after it.
  EXPECT_EQ(t[2].breakTick, tick);
  EXPECT_EQ(t[3].tick, 101) << "the row after it keeps its moment";
}

TEST_F(TimelineWindow, TheViewMenuItemHidesItAndClosingKeepsThatInItsSection) {
  QAction* item = editor_->action(EditorCommand::ViewTimeline);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("タイムライン"));
  EXPECT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_FALSE(timeline_->isVisible());
  EXPECT_FALSE(item->isChecked());
  // With the list marked unchanged, closing has no question to ask; the scripted answer would be
  // Cancel.
  editor_->Modified = false;
  editor_->close();
  // Read back from the same ini path that the editor was constructed with.
  EXPECT_FALSE(ReadTimelineSettings(sjis(QStringLiteral("Tarvelle.ini"))).Shown);
}

TEST_F(TimelineWindow, CtrlWheelZoomsAndTheScrollBarScrolls) {
  const double whole = timeline_->timeline().spanMs();
  // Qt counts 120 units to a wheel notch, so this is four notches in one event.
  QWheelEvent wheel(QPointF(100, 40), timeline_->mapToGlobal(QPointF(100, 40)), {}, QPoint(0, 120 * 4),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(timeline_, &wheel);
  EXPECT_LT(timeline_->timeline().spanMs(), whole / 2);
  const double start = timeline_->timeline().startMs();
  // Scrolling comes after the zoom, since the view must be shorter than the whole for its start to
  // move.
  timeline_->scrollBar()->setValue(timeline_->scrollBar()->maximum());
  EXPECT_GT(timeline_->timeline().startMs(), start);
  timeline_->setFocus();
  // Far more presses than needed to undo the zoom: the span must stop at the whole length and not
  // grow past it.
  for (int i = 0; i < 20; ++i) QTest::keyClick(timeline_, Qt::Key_Minus);
  EXPECT_NEAR(timeline_->timeline().spanMs(), whole, 1e-6);
}

}  // namespace
}  // namespace tv
