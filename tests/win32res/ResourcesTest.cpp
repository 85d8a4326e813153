// The resources Tarvelle.scr carries, read back from a program linked with them, by the calls
// Windows itself uses: Explorer's version page, the screen-saver list's name and icon, the loader's
// manifest (common controls 6, per-monitor DPI awareness).
#include "Resources.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

namespace {

std::wstring ModulePath() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n);
}

class VersionInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(ModulePath().c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version information";
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(ModulePath().c_str(), 0, size, data_.data()));
  }
  std::wstring Value(const wchar_t* path) {
    void* p = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data_.data(), path, &p, &len) || len == 0) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(p));
  }
  std::vector<char> data_;
};

TEST_F(VersionInfo, FixedPartSaysVersion2_0OfAnApplication) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
  ASSERT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 2));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 2));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionInfo, StringsAreFoundThroughTheTranslationTable) {
  struct Translation {
    WORD language, codePage;
  }* t = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&t), &len));
  ASSERT_GE(len, sizeof(Translation));
  EXPECT_EQ(t->language, 0x0411);
  EXPECT_EQ(t->codePage, 1200);
  // Explorer looks the strings up under the block the translation names.
  wchar_t block[64];
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } rows[] = {
      {L"ProductName", L"Tarvelle"},
      {L"ProductVersion", L"2.0"},
      {L"FileVersion", L"2.0"},
      {L"OriginalFilename", L"Tarvelle.scr"},
      {L"FileDescription", L"Tarvelle fireworks screen saver"},
  };
  for (const auto& row : rows) {
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\%ls", t->language, t->codePage, row.key);
    EXPECT_EQ(Value(block), row.value) << std::string(row.key, row.key + wcslen(row.key));
  }
}

TEST(ScreenSaverList, NameIsString1) {
  wchar_t name[64] = {};
  ASSERT_GT(LoadStringW(GetModuleHandleW(nullptr), IDS_DESCRIPTION, name, 64), 0);
  EXPECT_STREQ(name, L"Tarvelle");
}

TEST(Icon, HasEveryUsualSizeDrawnNotStretched) {
  // LookupIconIdFromDirectoryEx picks the image Windows would show at a size: it must be one made
  // for that size, not a larger one scaled down.
  HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(IDI_TARVELLE), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  auto* dir = static_cast<BYTE*>(LockResource(LoadResource(nullptr, group)));
  ASSERT_NE(dir, nullptr);
  for (int size : {16, 24, 32, 48, 64, 256}) {
    const int id = LookupIconIdFromDirectoryEx(dir, TRUE, size, size, LR_DEFAULTCOLOR);
    ASSERT_GT(id, 0) << size;
    HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
    ASSERT_NE(image, nullptr) << size;
    const DWORD bytes = SizeofResource(nullptr, image);
    HICON icon = CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(nullptr, image))), bytes,
                                          TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, size);
    EXPECT_EQ(bm.bmHeight, size);
    EXPECT_EQ(bm.bmBitsPixel, 32) << "alpha channel";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  EXPECT_NE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TARVELLE)), nullptr);
}

TEST(Manifest, AsksForCommonControls6AndPerMonitorV2) {
  HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(res, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(nullptr, res))), SizeofResource(nullptr, res));
  EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos) << text;
  EXPECT_NE(text.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
  EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos);
}

// What the loader made of the manifest: the common controls library the program is linked with
// is the side-by-side assembly of version 6 (the themed one), not the system folder's version 5.
// (Its path is asked, not DllGetVersion: wine's version 6 reports 5.81 there.)
TEST(Manifest, LoaderGivesCommonControls6) {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&init));
  HMODULE comctl = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&InitCommonControlsEx)), &comctl));
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(comctl, path, MAX_PATH);
  std::string lower;
  for (DWORD i = 0; i < n; ++i) lower.push_back(static_cast<char>(towlower(path[i]) < 0x80 ? towlower(path[i]) : '?'));
  EXPECT_NE(lower.find("\\winsxs\\"), std::string::npos) << lower;
  EXPECT_NE(lower.find("microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos) << lower;
}

// ... and the process is per-monitor aware (version 2 where the system knows it).
TEST(Manifest, ProcessIsPerMonitorDpiAware) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  auto getContext = reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto getAwareness = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_NE(getContext, nullptr);
  ASSERT_NE(getAwareness, nullptr);
  EXPECT_EQ(getAwareness(getContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
