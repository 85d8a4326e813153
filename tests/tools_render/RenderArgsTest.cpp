// The renderer's command line: the accepted forms and every kind of bad argument.
#include "RenderArgs.h"
#include "RowName.h"

#include <gtest/gtest.h>

namespace tv::render {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

using Args = std::vector<std::string>;

TEST(RenderArgs, FullCommandLine) {
  const auto r = ParseRenderArgs({"--size", "800x600", "--ticks", "31", "--out", "a.png", "--seed", "7",
                                  "--diagnostic", "--burst", "3,1,400,300", "--burst", "9,9,-5,12"});
  ASSERT_TRUE(r.options) << r.error;
  const RenderOptions& o = *r.options;
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.ticks, 31);
  EXPECT_EQ(o.out, "a.png");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.diagnostic);
  EXPECT_EQ(o.bursts, (std::vector<BurstSpec>{{3, 1, 400, 300}, {9, 9, -5, 12}}));
}

TEST(RenderArgs, DefaultsAndAnyOrder) {
  const auto r = ParseRenderArgs({"--out", "b.png", "--ticks", "0", "--size", "1x1"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->seed, 1u);
  EXPECT_FALSE(r.options->diagnostic);
  EXPECT_TRUE(r.options->bursts.empty());
  EXPECT_EQ(r.options->ticks, 0);
  EXPECT_EQ(r.options->scale, 1);
}

TEST(RenderArgs, ScaleDividingBothSides) {
  const auto r = ParseRenderArgs({"--size", "600x480", "--ticks", "1", "--out", "c.png", "--scale", "3"});
  ASSERT_TRUE(r.options) << r.error;
  EXPECT_EQ(r.options->scale, 3);
}

struct BadCase {
  const char* name;
  Args args;
};

class BadRenderArgs : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRenderArgs, AreRefusedWithAReason) {
  const auto r = ParseRenderArgs(GetParam().args);
  EXPECT_FALSE(r.options);
  EXPECT_FALSE(r.error.empty());
}

const Args kGood{"--size", "8x6", "--ticks", "3", "--out", "x.png"};
Args With(Args extra) {
  Args a = kGood;
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRenderArgs,
    ::testing::Values(BadCase{"Nothing", {}}, BadCase{"NoSize", {"--ticks", "3", "--out", "x.png"}},
                      BadCase{"NoTicks", {"--size", "8x6", "--out", "x.png"}},
                      BadCase{"NoOut", {"--size", "8x6", "--ticks", "3"}},
                      BadCase{"MissingValue", With({"--seed"})}, BadCase{"Unknown", With({"--fast"})},
                      BadCase{"SizeWithoutX", {"--size", "800", "--ticks", "3", "--out", "x.png"}},
                      BadCase{"SizeZero", {"--size", "0x6", "--ticks", "3", "--out", "x.png"}},
                      BadCase{"SizeNegative", {"--size", "8x-6", "--ticks", "3", "--out", "x.png"}},
                      BadCase{"SizeHuge", {"--size", "100000x6", "--ticks", "3", "--out", "x.png"}},
                      BadCase{"SizeTrailing", {"--size", "8x6px", "--ticks", "3", "--out", "x.png"}},
                      BadCase{"TicksNegative", {"--size", "8x6", "--ticks", "-1", "--out", "x.png"}},
                      BadCase{"TicksText", {"--size", "8x6", "--ticks", "ten", "--out", "x.png"}},
                      BadCase{"TicksOverflow", {"--size", "8x6", "--ticks", "99999999999", "--out", "x.png"}},
                      BadCase{"EmptyOut", {"--size", "8x6", "--ticks", "3", "--out", ""}},
                      BadCase{"SeedNegative", With({"--seed", "-4"})},
                      BadCase{"BurstThreeFields", With({"--burst", "3,1,400"})},
                      BadCase{"BurstFiveFields", With({"--burst", "3,1,400,300,5"})},
                      BadCase{"BurstEmptyField", With({"--burst", "3,,400,300"})},
                      BadCase{"BurstTypeTen", With({"--burst", "10,1,400,300"})},
                      BadCase{"BurstTypeNegative", With({"--burst", "-1,1,400,300"})},
                      BadCase{"BurstSpaces", With({"--burst", "3, 1, 400, 300"})},
                      BadCase{"ScaleZero", With({"--scale", "0"})}, BadCase{"ScaleText", With({"--scale", "two"})},
                      BadCase{"ScaleHuge", With({"--scale", "17"})},
                      BadCase{"WidthNotAMultiple", With({"--scale", "3"})},   // 8 x 6
                      BadCase{"HeightNotAMultiple", With({"--scale", "4"})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::render
