#include "GdiText.h"

#include "SjisText.h"
#include "WindowsFontChoice.h"
#include "WinText.h"

#include <algorithm>
#include <map>

namespace tv::win32 {
namespace {

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalledNow(const std::string& utf8Face) {
  const std::wstring face = WideFromUtf8(utf8Face);
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  face.copy(lf.lfFaceName, face.size());
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// The font list is asked once per face name: every show window makes its fonts anew.
bool FaceInstalled(const std::string& utf8Face) {
  static std::map<std::string, bool> known;
  const auto it = known.find(utf8Face);
  if (it != known.end()) return it->second;
  return known[utf8Face] = FaceInstalledNow(utf8Face);
}

int CALLBACK AddShiftJisFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM faces) {
  reinterpret_cast<std::vector<std::string>*>(faces)->push_back(SjisToUtf8(SjisFromWide(lf->lfFaceName)));
  return 1;
}

// The faces with the Shift-JIS character set, in the system's order, asked once.
const std::vector<std::string>& ShiftJisFaces() {
  static const std::vector<std::string> faces = [] {
    std::vector<std::string> found;
    LOGFONTW lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, AddShiftJisFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
  }();
  return faces;
}

}  // namespace

std::string InstalledFontFace(const std::string& sjisName) {
  return WindowsFontFaceFor(sjisName, InstalledFonts{&FaceInstalled, ShiftJisFaces()});
}

GdiFont::GdiFont(const std::string& sjisFace, int pixelHeight, DWORD quality) {
  // Negative height: the character height (the cell without internal leading) in pixels.
  font_ = CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE,
                      WideFromUtf8(InstalledFontFace(sjisFace)).c_str());
  if (!font_) font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

GdiFont::~GdiFont() {
  if (font_ && font_ != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(font_);
}

MemoryBitmap::MemoryBitmap(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top-down: row 0 first, as the canvas has it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc_ || !bitmap_ || !bits) return;
  bits_ = static_cast<uint32_t*>(bits);
  old_ = SelectObject(dc_, bitmap_);
}

MemoryBitmap::~MemoryBitmap() {
  if (dc_ && old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void MemoryBitmap::fill(uint32_t rgb) {
  if (bits_) std::fill(bits_, bits_ + static_cast<size_t>(width_) * static_cast<size_t>(height_), rgb);
}

namespace {

// The text in `color` over black on a scratch bitmap of (w x h), its cell's top-left at (x, y).
void DrawOnBlack(MemoryBitmap& scratch, HFONT font, int x, int y, const std::wstring& text, Rgb color) {
  scratch.fill(0);
  GdiFlush();
  const HGDIOBJ old = SelectObject(scratch.dc(), font);
  SetBkMode(scratch.dc(), TRANSPARENT);
  SetTextAlign(scratch.dc(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
  SetTextColor(scratch.dc(), RGB(color.r, color.g, color.b));
  TextOutW(scratch.dc(), x, y, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  SelectObject(scratch.dc(), old);
}

}  // namespace

GdiCanvasFace::GdiCanvasFace(const std::string& sjisFace, int pixelHeight)
    : font_(sjisFace, pixelHeight, ANTIALIASED_QUALITY) {
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font_.handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  height_ = tm.tmHeight > 0 ? tm.tmHeight : pixelHeight;
  SelectObject(dc, old);
  DeleteDC(dc);
}

int GdiCanvasFace::advance(const std::wstring& text) const {
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font_.handle());
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

GlyphProbe GdiCanvasFace::probeGlyph(Glyph g) const {
  const std::wstring text = WideFromSjis(GlyphSjis(g));
  GlyphProbe probe;
  probe.cellWidth = advance(text);
  probe.pad = height_ + 2;  // room for ink that reaches past the cell
  MemoryBitmap scratch(probe.cellWidth + 2 * probe.pad, height_ + 2 * probe.pad);
  if (!scratch.ok()) return probe;
  DrawOnBlack(scratch, font_.handle(), probe.pad, probe.pad, text, kWhite);
  const size_t n = static_cast<size_t>(scratch.width()) * static_cast<size_t>(scratch.height());
  probe.pixels.assign(scratch.bits(), scratch.bits() + n);
  for (uint32_t& p : probe.pixels) p |= 0xFF000000u;
  return probe;
}

PixelRect GdiCanvasFace::drawText(const PixelBuffer& buffer, int x, int y, const std::string& sjis,
                                  Rgb color) const {
  const std::wstring text = WideFromSjis(sjis);
  const PixelRect box{x, y, advance(text), height_};
  // Only the part of the box inside the buffer is drawn, on a scratch bitmap of that size.
  const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
  const int x1 = std::min(box.right(), buffer.width), y1 = std::min(box.bottom(), buffer.height);
  if (x0 >= x1 || y0 >= y1) return box;
  MemoryBitmap scratch(x1 - x0, y1 - y0);
  if (!scratch.ok()) return box;
  DrawOnBlack(scratch, font_.handle(), x - x0, y - y0, text, color);
  for (int row = y0; row < y1; ++row) {
    const uint32_t* s = scratch.bits() + static_cast<size_t>(row - y0) * static_cast<size_t>(scratch.width());
    uint32_t* d = buffer.row(row) + x0;
    for (int i = 0; i < x1 - x0; ++i) d[i] = s[i] | 0xFF000000u;
  }
  return box;
}

GdiGlyphRaster::GdiGlyphRaster(const std::string& sjisFace, int pixelHeight)
    : font_(sjisFace, pixelHeight, NONANTIALIASED_QUALITY) {}

GlyphMask GdiGlyphRaster::render(const std::string& sjis) const {
  MemoryBitmap raster(kGlyphRasterSide, kGlyphRasterSide);
  if (!raster.ok()) return {};
  // White square, then the text at (0, 0) over the white brush.
  raster.fill(0xFFFFFF);
  GdiFlush();
  const std::wstring text = WideFromSjis(sjis);
  const HGDIOBJ old = SelectObject(raster.dc(), font_.handle());
  SetBkMode(raster.dc(), OPAQUE);
  SetBkColor(raster.dc(), RGB(255, 255, 255));
  SetTextColor(raster.dc(), RGB(0, 0, 0));
  SetTextAlign(raster.dc(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
  TextOutW(raster.dc(), 0, 0, text.c_str(), static_cast<int>(text.size()));
  GdiFlush();
  SelectObject(raster.dc(), old);
  return ReadGlyphRaster(raster.bits(), kGlyphRasterSide);
}

}  // namespace tv::win32
