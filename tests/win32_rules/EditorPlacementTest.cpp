#include "EditorPlacement.h"

#include <gtest/gtest.h>

#include <climits>

namespace tv {
namespace {

const std::vector<WindowRect> kOneScreen = {{0, 0, 1920, 1040}};  // a task bar below
const std::vector<WindowRect> kTwoScreens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 984}};

TEST(EditorStoredSize, BelowTheMinimumInEitherDirectionTakesTheDefault) {
  struct Case {
    int32_t w, h;
    EditSize want;
  };
  const Case cases[] = {
      {0, 0, {800, 600}},          {-5, 700, {800, 600}},   {399, 1000, {800, 600}},
      {1000, 299, {800, 600}},     {400, 300, {400, 300}},  {1024, 700, {1024, 700}},
      {INT32_MIN, INT32_MIN, {800, 600}}, {INT32_MAX, 300, {INT32_MAX, 300}},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorStoredSize(c.w, c.h), c.want) << c.w << " x " << c.h;
}

TEST(EditorDpi, DesignUnitsScaleBothWaysAndSurviveARoundTrip) {
  EXPECT_EQ(EditorToDevice(800, 96), 800);
  EXPECT_EQ(EditorToDevice(800, 120), 1000);
  EXPECT_EQ(EditorToDevice(800, 144), 1200);
  EXPECT_EQ(EditorToDevice(600, 192), 1200);
  EXPECT_EQ(EditorToDesign(1200, 144), 800);
  EXPECT_EQ(EditorToDevice(801, 144), 1202);  // 1201.5 rounds up
  EXPECT_EQ(EditorToDevice(800, 0), 800);     // no dpi known: 96
  for (int dpi : {96, 120, 144, 168, 192})
    for (int32_t w : {400, 517, 800, 1023, 1919}) EXPECT_EQ(EditorToDesign(EditorToDevice(w, dpi), dpi), w) << dpi;
}

TEST(EditorWindowPlace, StoredSizeScaledByDpiStaysWhereItWasStored) {
  EXPECT_EQ(EditorWindowPlace(100, 50, 800, 600, 96, kOneScreen), (WindowRect{100, 50, 800, 600}));
  EXPECT_EQ(EditorWindowPlace(100, 50, 800, 600, 144, kOneScreen), (WindowRect{100, 50, 1200, 900}));
}

TEST(EditorWindowPlace, HostileValuesOpenAWholeWindowOnAWorkArea) {
  struct Case {
    int32_t left, top, width, height;
    int dpi;
    WindowRect want;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 96, {0, 0, 800, 600}},                          // Width=0 Height=0
      {100000, 0, 800, 600, 96, {1120, 0, 800, 600}},              // far right: onto the primary's edge
      {INT32_MIN, INT32_MIN, 800, 600, 96, {0, 0, 800, 600}},      // Left=-2147483648
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 96, {0, 0, 1920, 1040}},
      {500, 900, 800, 600, 144, {500, 140, 1200, 900}},            // below the task bar: pulled up
      {0, 0, 3000, 2000, 144, {0, 0, 1920, 1040}},                 // larger than the screen: cut to it
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorWindowPlace(c.left, c.top, c.width, c.height, c.dpi, kOneScreen), c.want)
        << c.left << "," << c.top << " " << c.width << "x" << c.height << " @" << c.dpi;
}

TEST(EditorWindowPlace, AWindowOnTheSecondMonitorGoesOntoThatOne) {
  // Mostly on the second screen, hanging over its lower edge.
  EXPECT_EQ(EditorWindowPlace(2000, 600, 800, 600, 96, kTwoScreens), (WindowRect{2000, 384, 800, 600}));
  // Wholly on the second screen: untouched.
  EXPECT_EQ(EditorWindowPlace(2000, 100, 800, 600, 96, kTwoScreens), (WindowRect{2000, 100, 800, 600}));
}

}  // namespace
}  // namespace tv
