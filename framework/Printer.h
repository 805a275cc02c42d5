// The document's printer: a session with the device it prints on, that
// device's page geometry in points, the page setup and print dialogs, the
// saved printer record kept in documents, and the contexts text is measured
// with so that it is laid out as it will print.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Points.h"
#include "framework/Strings.h"
#include "platform/toolkit/Printing.h"

class VPrintJob;

// Measuring modes.
enum : int16_t {
    kMeasureNone = 1,     // no measuring context
    kMeasurePrinter = 2,  // the printer's own context
    kMeasureScreen = 4,   // a shared screen context scaled like the printer
};

// The saved printer record: its fixed part comes before the toolkit's saved
// setup, and two further bytes are counted in its total size.
constexpr int32_t kSavedPrinterHeader = 80;
constexpr int32_t kSavedPrinterExtra = 82;

class VPrinter : public VObject {
public:
    UId fMeasureDC = 0;                  // what text is measured with; 0 when none
    bool fPrinterChanged = true;         // cleared when a saved setup is applied
    int32_t fReserved = 0;
    UId fTargetDevice = kUPrDefaultDevice;
    int16_t fDeviceDialogFlags = 16;
    UId fSession = 0;
    UPrAttrs fAttributes{};
    int32_t fOwner = 0;
    bool fDocStarted = false;
    bool fPageStarted = false;
    int16_t fPrintableWidth = 0;         // device units
    int16_t fPrintableHeight = 0;
    int16_t fPageWidth = 552;            // points
    int16_t fPageHeight = 730;
    tagRECT fPageRect{0, 0, 552, 730};
    UFixed fHScale = 0x10000;            // device units per point
    UFixed fVScale = 0x10000;
    UFixed fHInverseScale = 0x10000;     // points per device unit
    UFixed fVInverseScale = 0x10000;
    tagRECT fPrintArea{0, 0, 0, 0};      // points
    int16_t fPagesAcross = 1;
    int16_t fPagesDown = 1;
    UId fPrintDocPort = 0;
    VPrintJob* fPrintJob = nullptr;
    int16_t fCopies = 0;
    int16_t fFirstPage = 0;
    int16_t fLastPage = 0;               // 0: to the end
    int16_t fPageOffset = 0;
    int16_t fMeasureMode = kMeasureScreen;
    UId fScreenDC = 0;                   // the shared screen context
    int16_t fScreenDCCount = 0;          // and how many use it
    UId fTrueMeasureDC = 0;              // the printer's own context
    VStr255 fJobName;

    // Stores the owner value and the measuring mode, then opens a session on
    // the default printer.
    void IPrinter(int32_t owner, int16_t measureMode);
    void Free() override;

    virtual bool HasValidPrinter();
    virtual void OpenSession();
    virtual bool GetSession();
    virtual void ReleaseSession();
    virtual void CloseSession();
    virtual UId DoTargetDeviceDialog();
    virtual void SetTargetDevice(UId device);
    virtual bool DoPageSetupDialog();
    virtual bool DoPrintDialog();
    virtual bool SetPrintArea(tagPOINT size);
    virtual void GetPrintArea(tagRECT* area);
    virtual bool GetPageCountAndRange();
    virtual void SetPageRange(int16_t first, int16_t last);
    virtual void UpdateInfo();
    virtual void MakeFakeValues();
    virtual void CalcDerivedInfo();
    virtual void GetPageSize(tagRECT* page);
    virtual void GetDevResolution(tagPOINT* resolution);
    virtual void GetDevPageSize(tagRECT* page);
    virtual void PrinterChanged();
    virtual void MakeMeasureDC();
    virtual void SetMeasureDC(UId port);
    virtual UId GetMeasureDC();
    virtual UId GetTrueMeasureDC();
    virtual void SetTrueMeasureDC(UId port);
    virtual int16_t GetMeasureDCState();
    virtual void SetMeasureDCState(int16_t mode);
    // The context to measure text with while drawing into graf: null in mode
    // 1, the printer's own in mode 2, the shared screen context in mode 4.
    virtual UId OpenMeasureDC(UId graf, int32_t reserved);
    // Gives back a context from OpenMeasureDC; false when none is given.
    virtual bool CloseMeasureDC(UId graf, UId context);
    virtual bool HasPrinterChanged();
    virtual void ResetPrinterChanged();
    virtual void SetPrinterChanged();
    // The size of the saved printer record, 0 when there is none; with a
    // record of that size given, fills it.
    virtual int32_t GetSavedPrinterInfo(void* record);
    // Applies a saved printer record of size bytes. A record this printer
    // cannot take leaves a fresh session and the printer-changed flag set.
    virtual void SetSavedPrinterInfo(const void* record, int32_t size);

    // ---- printing a job ----
    // Prints the job under the name, releasing the session afterwards; a
    // failure releases it too and goes on to the caller. Nothing without a
    // job or a session.
    virtual void PrintJob(VPrintJob* job, const char* name);
    // Makes the job the current one; false when it cannot print.
    virtual bool InitializePrintJob(VPrintJob* job);
    // The print loop: every copy, the job's document and its pages. On a
    // failure the open page and document are ended and the job is told; a
    // user's stop ends printing quietly, other failures go on.
    virtual void PerformPrinting();
    virtual void FinishPrintJob();
    // Open and end the job's print document, when the job asks for it.
    virtual void StartUCSPrintJob();
    virtual void StopUCSPrintJob();
};

// The printer's identity before and after a dialog.
struct VPrinter_TestDevChangeRec {
    struct Half {
        int16_t status = 0;
        bool result = false;
        UPrAttrs attributes{};
        char name[kUPrNameSize] = {};
    };
    bool changed = true;
    Half before, after;
};

// A measuring context for the device that draws in points.
UId VPrinter_GetContext(UId device);
bool VPrinter_CheckForChanged(VPrinter* printer, VPrinter_TestDevChangeRec* rec, bool after);

void VPrInit();
void VPrTerm();
