// Status codes of the toolkit stand-in and the component numbers that go into
// the third status word. Codes the program tests for have fixed meanings.
#pragma once

#include <cstdint>

namespace ustatus {
// files (given)
constexpr int16_t kFileNotFound = 1026, kFileBadPath = 1027, kFileNameTooLong = 1028,
                  kFileAccess = 1029, kFileOther = 1031, kFileEOF = 1032, kFileIO = 1034,
                  kFileDiskLocked = 1037, kFileLocked = 1038, kFileTooMany = 1040,
                  kFileBadId = 1041, kFileExists = 1042;
// memory
constexpr int16_t kMemFull = 2049, kMemBadId = 2050, kMemNotLocked = 2051;
// resources
constexpr int16_t kResNotFound = 3073, kResIndex = 3074, kResBadId = 3075, kResMalformed = 3076;
// printing
constexpr int16_t kPrNoPrinter = 4098, kPrBadSession = 4099, kPrBadSetup = 4100,
                  kPrCannotWrite = 4101, kPrOrder = 4102, kPrUserStop = 4103,
                  kPrEnded = 4104, kPrDeviceFailed = 4105;
// instances
constexpr int16_t kInstBadId = 5121, kInstLayout = 5122, kInstNoFilter = 5123,
                  kInstAttr = 5124, kInstWrongComponent = 5125;
// messages
constexpr int16_t kMsgUnknown = 6145, kMsgNoRun = 6146;
// windows
constexpr int16_t kWndNoContext = 7169, kWndBadCoord = 7170, kWndNoCanvas = 7171,
                  kWndDrawGraf = 7172;
// graphics
constexpr int16_t kGrafBadId = 8193, kGrafBadObject = 8194, kGrafBadAttr = 8195,
                  kGrafCannotMake = 8196;
// fonts
constexpr int16_t kFontCannotCreate = 9217, kFontBadId = 9218;
// profiles
constexpr int16_t kPrefMissingKey = 10241, kPrefMissingFile = 10242, kPrefCannotWrite = 10243,
                  kPrefBadName = 10244, kPrefNotNumber = 10245, kPrefListCut = 10246;
// dialogs
constexpr int16_t kDlgMissing = 11265, kDlgBadStyle = 11266, kDlgRunActive = 11267;
// menus
constexpr int16_t kMenuBadPos = 12289, kMenuNoBar = 12290;
// clipboard
constexpr int16_t kClipNotOpen = 13313, kClipUnknownType = 13314, kClipNoFormat = 13315,
                  kClipRefused = 13316, kClipAlreadyOpen = 13317;
// standard file
constexpr int16_t kStdFileMalformed = 14337;
// system
constexpr int16_t kSysArgIndex = 16385, kSysColour = 16386;
// client
constexpr int16_t kClientNoProc = 17409, kClientNotStarted = 17410, kClientStartFailed = 17411,
                  kClientVersion = 17412;
}  // namespace ustatus

// Component numbers: the position of each component's start call in the start order.
namespace ucomp {
enum : int16_t {
    Client = 1, Memory = 2, Errors = 3, Data = 4, Files = 5, Resources = 6, Fonts = 7,
    Graphics = 8, Messages = 9, Instances = 10, Prefs = 11, Printing = 12, System = 13,
    Help = 14, Items = 15, Keys = 16, Application = 17, Windows = 18, Buttons = 19,
    Displays = 20, Menus = 21, EditTexts = 22, Lists = 23, Voids = 24, Boxes = 25,
    Sliders = 26, Dialogs = 27, StdFile = 28, Records = 29, Pointers = 30, Chars = 31,
    Clipboard = 32, Count = 33
};
}
