#include "CommandLine.h"
#include "RowName.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using tv::testsupport::PrintTo;  // table rows print as their names

struct DispatchCase {
  const char* name;
  const char* arg;
  StartAction expected;
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, FirstMatchDecides) { EXPECT_EQ(DispatchCommandLine(GetParam().arg), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, DispatchTest,
    ::testing::Values(DispatchCase{"slash_s", "/s", StartAction::ShowRun},
                      DispatchCase{"slash_S", "/S", StartAction::ShowRun},
                      DispatchCase{"dash_s", "-s", StartAction::ShowRun},
                      DispatchCase{"dash_S", "-S", StartAction::ShowRun},
                      DispatchCase{"s_colon_is_whole", "/s:1", StartAction::Nothing},
                      DispatchCase{"sx", "/sx", StartAction::Nothing},
                      DispatchCase{"c_handle", "/c:1234", StartAction::ConfigDialog},
                      DispatchCase{"dash_C", "-C", StartAction::ConfigDialog},
                      DispatchCase{"config", "/config", StartAction::ConfigDialog},
                      DispatchCase{"C_colon", "/C:4711", StartAction::ConfigDialog},
                      DispatchCase{"CX", "/CX", StartAction::ConfigDialog},
                      DispatchCase{"p", "/p", StartAction::Nothing},
                      DispatchCase{"P", "/P", StartAction::Nothing},
                      DispatchCase{"dash_p_long", "-preview", StartAction::Nothing},
                      DispatchCase{"empty", "", StartAction::ConfigDialog},
                      DispatchCase{"a", "/a", StartAction::PasswordChange},
                      DispatchCase{"dash_A", "-A", StartAction::PasswordChange},
                      DispatchCase{"a_is_whole", "/a:5", StartAction::Nothing},
                      DispatchCase{"x", "/x", StartAction::Nothing},
                      DispatchCase{"bare_s", "s", StartAction::Nothing},
                      DispatchCase{"slash_only", "/", StartAction::Nothing},
                      DispatchCase{"non_ascii_not_folded", "/\xC3\x9F", StartAction::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParentWindowHandle, DecimalOrZero) {
  EXPECT_EQ(ParentWindowHandle("5678"), 5678u);
  EXPECT_EQ(ParentWindowHandle(""), 0u);
  EXPECT_EQ(ParentWindowHandle("12ab"), 0u);
  EXPECT_EQ(ParentWindowHandle("abc"), 0u);
}

struct SwitchHandleCase {
  const char* name;
  const char* first;
  const char* second;
  bool preview;
  uintptr_t handle;
};

class SwitchWindow : public ::testing::TestWithParam<SwitchHandleCase> {};

TEST_P(SwitchWindow, NamesTheWindowOfThePreviewOrDialog) {
  const SwitchHandleCase& c = GetParam();
  EXPECT_EQ(IsPreviewSwitch(c.first), c.preview);
  EXPECT_EQ(SwitchWindowHandle(c.first, c.second), c.handle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchWindow,
    ::testing::Values(SwitchHandleCase{"previewSpaced", "/p", "1234", true, 1234},
                      SwitchHandleCase{"previewColon", "/p:4321", "", true, 4321},
                      SwitchHandleCase{"previewUpperDash", "-P", "77", true, 77},
                      SwitchHandleCase{"previewColonWinsOverSecond", "/p:5", "6", true, 5},
                      SwitchHandleCase{"previewWithoutWindow", "/p", "", true, 0},
                      SwitchHandleCase{"previewBadNumber", "/p:12x", "", true, 0},
                      SwitchHandleCase{"dialogColon", "/c:987", "", false, 987},
                      SwitchHandleCase{"dialogAlone", "/c", "", false, 0},
                      SwitchHandleCase{"showIsNoPreview", "/s", "", false, 0},
                      SwitchHandleCase{"shortArgument", "/", "", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv
