// Printing: devices, printer sessions, the page and job dialogs, print
// documents and saved printer setups.
//
// Devices are fixed ids: the default device, the "PDF file" device and the
// system's printers after it. A session holds one device with its own setup
// (paper, orientation, margins, copies and page range); a print document is
// opened on a session and gets its pages one band each.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

constexpr UId kUPrDefaultDevice = 0x10000000;  // the system's default printer, else the PDF device
constexpr UId kUPrPdfDevice = 0x10000001;      // the "PDF file" device
constexpr UId kUPrFirstSystemDevice = 0x10000002;

// Mask bits of UPRGETATTRS and UPRSETATTRS.
constexpr uint32_t kUPrRange = 4;        // copies, first and last page
constexpr uint32_t kUPrPage = 8;         // scale, paper, printable area, value48/50
constexpr uint32_t kUPrIdentity = 16;    // colour flag, device, device name
constexpr uint32_t kUPrResolution = 32;  // resolutions
constexpr uint32_t kUPrInfo = kUPrPage | kUPrResolution;                   // 40
constexpr uint32_t kUPrIdentityAll = kUPrIdentity | kUPrPage | kUPrResolution;  // 56

constexpr int kUPrNameSize = 64;  // the caller's device-name buffer

// The printer attribute record. Only the fields whose mask bit is given are
// read or written. Sizes and the printable area are in device units; the
// printable area always starts at (0, 0), where the print document's device
// origin lies.
struct UPrAttrs {
    int16_t copies = 0;
    int16_t firstPage = 0;
    int16_t lastPage = 0;       // 0: to the end
    int16_t scalePercent = 0;
    uint8_t flag = 0;           // 1: colour device
    UId device = 0;
    char* nameBuffer = nullptr; // the caller's, kUPrNameSize bytes; may be null
    int16_t paperWidth = 0;
    int16_t paperHeight = 0;
    URect printable{};
    int16_t value48 = 0;
    int16_t value50 = 0;
    int16_t resX = 0;           // dots per inch
    int16_t resY = 0;
};

// Sessions.
UId UPROPEN(Client& c, UId device, int32_t reserved);
void UPRCLOSE(Client& c, UId session);
UId UPRGETCONTEXT(Client& c, UId device);
bool UPRGETATTRS(Client& c, UId session, UPrAttrs* rec, uint32_t mask);
bool UPRSETATTRS(Client& c, UId session, const UPrAttrs* rec, uint32_t mask);
bool UPRVALIDATE(Client& c, UId session, int32_t reserved);

// Dialogs: answer 0 / false when cancelled.
UId UPRDEVICEDIALOG(Client& c, int16_t flags);
bool UPRPAGEDIALOG(Client& c, UId session, int32_t reserved1, int32_t reserved2, int32_t reserved3);
bool UPRJOBDIALOG(Client& c, UId session, int32_t reserved1, int32_t reserved2);

// Saved setups: a memory block the caller owns, and applying one.
UId UPRSAVE(Client& c, UId session);
bool UPRRESTORE(Client& c, UId session, UId block);

// Print documents. Flag 0 shows the "Printing" box with its Cancel button,
// flag 4 none.
UId UPRSTARTDOC(Client& c, UId session, const char* jobName, int32_t reserved, int16_t flags);
bool UPRSTARTPAGE(Client& c, UId session, URect* band);
bool UPRNEXTBAND(Client& c, UId session, URect* band);
bool UPRYIELD(Client& c, UId session, int32_t reserved);
bool UPRENDPAGE(Client& c, UId session);
bool UPRENDDOC(Client& c, UId session);
bool UPRABORTDOC(Client& c, UId session);
