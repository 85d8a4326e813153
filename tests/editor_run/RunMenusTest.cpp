// View options, the Up and Down keys in the row fields, and the about box's text.
#include "RowName.h"
#include "RunMenus.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

TEST(ViewOptions, HidingTheListHidesThePaneAndGreysItsTwoItems) {
  ViewOptions o;
  ViewLayout l = mnuButtonClick(o, ViewItem::List);
  EXPECT_FALSE(o.programList);
  EXPECT_EQ(l.listPaneWidth, 0);
  EXPECT_FALSE(l.buttonItemEnabled);
  EXPECT_FALSE(l.statusItemEnabled);
  EXPECT_TRUE(l.showTool);
  EXPECT_TRUE(l.showTime);
}

TEST(ViewOptions, ShowingTheListAgainRestoresItsBarsAsTheirOwnMarksSay) {
  ViewOptions o;
  mnuButtonClick(o, ViewItem::Button);  // run bar off
  mnuButtonClick(o, ViewItem::List);
  const ViewLayout l = mnuButtonClick(o, ViewItem::List);
  EXPECT_EQ(l.listPaneWidth, 194);
  EXPECT_TRUE(l.buttonItemEnabled);
  EXPECT_FALSE(l.showRun);
  EXPECT_TRUE(l.showStatus);
}

TEST(ViewOptions, EachItemShowsOnlyItsOwnBar) {
  struct Case {
    ViewItem item;
    bool ViewLayout::*shown;
  };
  const Case cases[] = {{ViewItem::Button, &ViewLayout::showRun},   {ViewItem::Status, &ViewLayout::showStatus},
                        {ViewItem::Tool, &ViewLayout::showTool},    {ViewItem::Text, &ViewLayout::showText},
                        {ViewItem::Time, &ViewLayout::showTime}};
  for (const Case& c : cases) {
    ViewOptions o;
    const ViewLayout l = mnuButtonClick(o, c.item);
    EXPECT_FALSE(l.*c.shown);
    int hidden = 0;
    for (const Case& other : cases) hidden += (l.*other.shown) ? 0 : 1;
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(l.listPaneWidth, 194);
  }
}

TEST(ViewOptions, NoItemGivenFlipsNothing) {
  ViewOptions o;
  o.timeBar = false;
  const ViewLayout l = mnuButtonClick(o, std::nullopt);
  EXPECT_FALSE(o.timeBar);
  EXPECT_FALSE(l.showTime);
  EXPECT_TRUE(o.programList);
}

struct KeyCase {
  const char* name;
  int key, rowCount, row, focusedField;
  int newRow, keyField;
};
class UpDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(UpDownTest, KeyDownMovesTheRowAndRemembersTheField) {
  const KeyCase& c = GetParam();
  int keyField = 0;
  EXPECT_EQ(UpDownKeyDown(c.key, c.rowCount, c.row, c.focusedField, keyField), c.newRow);
  EXPECT_EQ(keyField, c.keyField);
  // Key up gives the focus back to the remembered field and forgets it.
  EXPECT_EQ(UpDownKeyUp(c.key, keyField), c.keyField);
  EXPECT_EQ(keyField, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UpDownTest,
    ::testing::Values(KeyCase{"DownInWidthOnRow3Of5", kKeyDown, 5, 2, 4, 3, 4},
                      KeyCase{"DownOnTheLastRowStays", kKeyDown, 5, 4, 4, 4, 4},
                      KeyCase{"UpOnTheFirstRowStays", kKeyUp, 5, 0, 1, 0, 1},
                      KeyCase{"UpInHeight", kKeyUp, 3, 2, 5, 1, 5},
                      KeyCase{"NoFieldFocusedStillMoves", kKeyDown, 3, 0, 0, 1, 0},
                      KeyCase{"OtherKeysAreIgnored", 39, 5, 2, 4, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpDown, AHeldKeyKeepsTheFieldOfItsFirstPress) {
  int keyField = 0;
  int row = UpDownKeyDown(kKeyDown, 9, 0, 1, keyField);
  row = UpDownKeyDown(kKeyDown, 9, row, 0, keyField);  // repeat: the field lost the focus meanwhile
  EXPECT_EQ(row, 2);
  EXPECT_EQ(UpDownKeyUp(kKeyDown, keyField), 1);
}

TEST(About, FourLinesWithTenCharacterLabels) {
  const QStringList lines = AboutLines(QDateTime(QDate(2001, 3, 5), QTime(9, 7, 41)));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[3], QStringLiteral("LastUpdate: 2001/03/05 09:07"));
  EXPECT_EQ(lines[0], QString::fromUtf8("Title     : Velyraスクリーンセーバー２"));
  EXPECT_EQ(lines[1], QStringLiteral("Virsion   : 2.1.0.0"));
  for (const QString& l : lines) EXPECT_EQ(l.indexOf(QStringLiteral(": ")), 10) << l.toStdString();
}

TEST(About, HoursRunFrom00To23) {
  const QStringList lines = AboutLines(QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
  EXPECT_EQ(lines[3], QStringLiteral("LastUpdate: 1999/12/31 23:59"));
  EXPECT_EQ(AboutLines(QDateTime(QDate(2024, 1, 2), QTime(0, 5)))[3], QStringLiteral("LastUpdate: 2024/01/02 00:05"));
}

TEST(About, LinesAreJoinedByCarriageReturns) {
  const QString text = AboutText(QDateTime(QDate(2001, 3, 5), QTime(9, 7)));
  EXPECT_EQ(text.split(QChar(13)), AboutLines(QDateTime(QDate(2001, 3, 5), QTime(9, 7))));
  EXPECT_FALSE(text.contains(QChar('\n')));
}

}  // namespace
}  // namespace tv
