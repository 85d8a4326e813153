#include "WinSoundPort.h"

#include "WinText.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <vector>

namespace tv::win32 {
namespace {

uint32_t Le32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

uint32_t WaveLengthMs(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::vector<unsigned char> head(4096);
  DWORD got = 0;
  const BOOL read = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
  CloseHandle(file);
  if (!read || got < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
    return 0;
  uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= got;) {
    const uint32_t size = Le32(head.data() + at + 4);
    if (std::memcmp(head.data() + at, "fmt ", 4) == 0 && at + 16 <= got) byteRate = Le32(head.data() + at + 16);
    if (std::memcmp(head.data() + at, "data", 4) == 0) {
      return byteRate == 0 ? 0 : static_cast<uint32_t>(uint64_t{size} * 1000 / byteRate);
    }
    const uint64_t next = at + 8 + uint64_t{size} + (size & 1);
    if (next > got) break;
    at = static_cast<size_t>(next);
  }
  return 0;
}

void WinSoundPort::play(const std::string& sjisPath, bool noStop) {
  const std::wstring path = WideFromSjis(sjisPath);
  if (noStop && isPlaying()) return;
  const DWORD flags = SND_ASYNC | SND_FILENAME | (noStop ? SND_NOSTOP : 0);
  if (PlaySoundW(path.c_str(), nullptr, flags)) playingUntilMs_ = GetTickCount64() + WaveLengthMs(path);
}

bool WinSoundPort::isPlaying() const { return GetTickCount64() < playingUntilMs_; }

void WinSoundPort::stopAll() {
  PlaySoundW(nullptr, nullptr, 0);
  playingUntilMs_ = 0;
}

}  // namespace tv::win32
