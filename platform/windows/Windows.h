// Handle types and constants of the Windows services the program calls
// directly. Handles are 32-bit ids of our own, never 0 for a live object and
// never reused.
#pragma once

#include <cstdint>

using HGLOBAL = uint32_t;
using HWND = uint32_t;
using HDC = uint32_t;
using HBITMAP = uint32_t;
using HBRUSH = uint32_t;
using HPEN = uint32_t;
using HFONT = uint32_t;
using HPALETTE = uint32_t;
using HGDIOBJ = uint32_t;
using HMETAFILE = uint32_t;
using HINSTANCE = uint32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;       // 16 bits, as the program was written for
using LONG = int32_t;
using BOOL = int;
using LPCSTR = const char*;
using LPSTR = char*;
// Message parameters and results are pointer-sized: this is a 64-bit program.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Global memory flags.
constexpr uint16_t GMEM_MOVEABLE = 0x0002;
constexpr uint16_t GMEM_ZEROINIT = 0x0040;
// GlobalFlags: the low byte is the lock count; this bit marks a bad handle.
constexpr uint16_t GMEM_LOCKCOUNT = 0x00FF;
constexpr uint16_t GMEM_INVALID_HANDLE = 0x8000;

// Window longs.
constexpr int GWL_WNDPROC = -4;

// A rectangle and a point as Windows 3.1 keeps them.
struct RECT {
    int16_t left, top, right, bottom;
};
struct POINT {
    int16_t x, y;
};

// Where a window lies when restored, and how it is shown now.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;  // 1 normal, 2 minimised, 3 maximised
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOWMINIMIZED = 2;
constexpr UINT SW_SHOWMAXIMIZED = 3;

// Window messages.
constexpr UINT WM_WININICHANGE = 0x001A;

// A device-dependent bitmap as GetObject describes it. bmWidthBytes is the
// length of one row of one plane; the bits of the whole bitmap are
// bmWidthBytes x bmPlanes x bmHeight bytes.
struct BITMAP {
    int16_t bmType;  // 0
    int16_t bmWidth;
    int16_t bmHeight;
    int16_t bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;    // the bits to start with (CreateBitmapIndirect), or null
};

// Raster operation of the copies, and the colour use of DIB calls.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int HOLLOW_BRUSH = 5;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_PALETTE = 15;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Mixing modes of SetROP2.
constexpr int R2_NOT = 6;
constexpr int R2_COPYPEN = 13;

// Device-independent bitmaps: these travel as bytes (little-endian), and the
// structs have exactly the layout of those bytes.
struct BITMAPINFOHEADER {
    DWORD biSize;  // 40
    LONG biWidth;
    LONG biHeight;  // negative: rows top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct BITMAPCOREHEADER {
    DWORD bcSize;  // 12
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct RGBTRIPLE {
    BYTE rgbtBlue, rgbtGreen, rgbtRed;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPCOREHEADER) == 12 && sizeof(RGBQUAD) == 4 &&
              sizeof(RGBTRIPLE) == 3);

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16; }
