// The Options dialog worked by real Qt input on the program's application:
// the pages it lists with and without a document, pages chosen in the list,
// a Document check and a Pictures radio changed and applied as one command
// that Undo and Redo reverse and repeat, Cancel and the close box changing
// nothing, a page shown again keeping its edits, and Factory Settings on
// every page.

#include <QAbstractButton>
#include <QApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "document/OMDefaultRec.h"
#include "framework/PrefCommand.h"
#include "framework/PrefWindow.h"
#include "platform/toolkit/Controls.h"
#include "shell/OptionsDialog.h"
#include "tests/shell/OMAppFixture.h"

namespace {

constexpr int32_t kUndo = 343, kOptions = 718;

class OptionsDialog : public OMAppTest {
protected:
    OMDocument* doc = nullptr;

    void SetUp() override {
        OMAppTest::SetUp();
        ASSERT_TRUE(Start());
        doc = dynamic_cast<OMDocument*>(app->OpenNew(300));
        ASSERT_NE(doc, nullptr);
        Turns();
        gImgDisplayInfo = tyImgDisplayInfo{};
        gWhatDC2UseForMeasure = 2;
        seams.script("# nothing scripted\n");
    }

    OMDefaultRec Defaults() {
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        return d;
    }
    void SetDefaults(const std::function<void(OMDefaultRec&)>& change) {
        OMDefaultRec d = Defaults();
        change(d);
        doc->SetDefaultsRecord(d);
    }

    // Plays the input once the Options window runs, then runs the queue.
    void Run(VDocument* forDocument, std::function<void(UId window)> play) {
        UId window = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const UId active = UWNDGETACTIVE(gClient);
            if (!active || Title(active) != "Options") return;
            timer.stop();
            window = active;
            play(window);
        });
        timer.start(0);
        if (forDocument)
            forDocument->DoMenuCommand(kOptions);
        else
            EXPECT_TRUE(DoOptionsDialog(nullptr));
        EXPECT_NE(window, 0u) << "the Options window never ran";
        Turns();
    }

    static std::string Title(UId window) {
        char text[64] = "";
        Client quiet;
        UMSGSEND(quiet, window, umsg::GetText, 63, reinterpret_cast<intptr_t>(text));
        return text;
    }
    // The instance below at with that item id, at any depth.
    static UId Item(UId at, int32_t id) {
        Client quiet;
        for (UId k = UINSTGETREL(quiet, at, urel::FirstChild); k; k = UINSTGETREL(quiet, k, urel::NextSibling)) {
            int32_t item = 0;
            UINSTGETATTR(quiet, k, uattr::ItemId, &item, sizeof item);
            if (item == id) return k;
            if (UId inner = Item(k, id)) return inner;
        }
        return 0;
    }
    static UId List(UId window) {
        Client quiet;
        for (UId k = UINSTGETREL(quiet, window, urel::FirstChild); k; k = UINSTGETREL(quiet, k, urel::NextSibling)) {
            int32_t component = 0;
            UINSTGETATTR(quiet, k, uattr::Component, &component, sizeof component);
            if (static_cast<uint32_t>(component) == ucomptype::List) return k;
        }
        return 0;
    }
    static std::vector<std::string> Rows(UId list) {
        std::vector<std::string> rows;
        for (int32_t row = 0;; ++row) {
            char text[64] = "";
            UListText cell{row, 0, text, sizeof text};
            Client quiet;
            UMSGSEND(quiet, list, umsg::GetText, 0, reinterpret_cast<intptr_t>(&cell));
            if (quiet.code != 0) break;
            rows.push_back(text);
        }
        return rows;
    }
    // The user clicks a row of the page list, a control, a button of the window.
    void ChoosePage(UId window, int row) {
        int x = 0, y = 0;
        const UId list = List(window);
        ASSERT_TRUE(toolkit::testing::listRowCentre(list, row, &x, &y));
        Click(list, x, y);
    }
    void Click(UId control, int x = 12, int y = 10) {
        using toolkit::testing::MouseKind;
        toolkit::testing::injectMouse(control, MouseKind::Press, x, y, Qt::LeftButton, Qt::LeftButton, 0);
        toolkit::testing::injectMouse(control, MouseKind::Release, x, y, Qt::LeftButton, 0, 0);
        Turns();
    }
    static bool On(UId control) {
        Client quiet;
        return UMSGSEND(quiet, control, umsg::GetState, 0, 0) != 0;
    }
    // Whether the button with that caption is enabled; -1 when none is shown.
    static int Enabled(const char* caption) {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisible() && b->text() == caption)
                return b->isEnabled() ? 1 : 0;
        return -1;
    }
};

TEST_F(OptionsDialog, ThreePagesWithoutADocumentAndFiveWithOneTheMeasuringChoiceGreyedForADocument) {
    std::vector<std::string> withDocument, without;
    int measuringWith = -1, measuringWithout = -1;
    Run(doc, [&](UId window) {
        withDocument = Rows(List(window));
        measuringWith = Enabled("Measure for the printer");
        Click(Item(window, kPrefCancel));
    });
    Run(nullptr, [&](UId window) {
        without = Rows(List(window));
        measuringWithout = Enabled("Measure for the printer");
        Click(Item(window, kPrefCancel));
    });
    EXPECT_EQ(withDocument, (std::vector<std::string>{"Application", "Document", "Modes", "Pictures", "Copy/Paste"}));
    EXPECT_EQ(without, (std::vector<std::string>{"Application", "Pictures", "Copy/Paste"}));
    EXPECT_EQ(measuringWith, 0);
    EXPECT_EQ(measuringWithout, 1);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
}

TEST_F(OptionsDialog, OKAppliesTheShownPagesAsOneCommandThatUndoAndRedoReverseAndRepeat) {
    SetDefaults([](OMDefaultRec& d) { d.copyPicturesInColor = 1; });
    bool keptEdit = false, colourOn = false;
    Run(doc, [&](UId window) {
        ChoosePage(window, 1);  // Document
        const UId documentPage = Item(window, 9902);
        ASSERT_NE(documentPage, 0u);
        Click(Item(documentPage, 10000));
        ChoosePage(window, 3);  // Pictures
        const UId picturesPage = Item(window, 9903);
        Click(Item(picturesPage, 1103));
        colourOn = On(Item(picturesPage, 1103));
        ChoosePage(window, 1);
        keptEdit = !On(Item(documentPage, 10000));
        Click(Item(window, kPrefOK));
    });
    EXPECT_TRUE(colourOn);
    EXPECT_TRUE(keptEdit);
    EXPECT_EQ(Defaults().copyPicturesInColor, 0);
    EXPECT_EQ(gImgDisplayInfo.paintImageLevel, 3);
    auto* combined = dynamic_cast<VPrefCommand*>(doc->GetLastCommand());
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->fNumber, kOptions);
    // Application, Document and Pictures were shown; Modes and Copy/Paste never.
    EXPECT_EQ(combined->GetCommandCount(), 3);
    EXPECT_GT(doc->GetChangeCount(), 0);

    doc->DoMenuCommand(kUndo);
    Turns();
    EXPECT_EQ(Defaults().copyPicturesInColor, 1);
    EXPECT_EQ(gImgDisplayInfo.paintImageLevel, 1);
    EXPECT_EQ(gWhatDC2UseForMeasure, 2);
    doc->DoMenuCommand(kUndo);
    Turns();
    EXPECT_EQ(Defaults().copyPicturesInColor, 0);
    EXPECT_EQ(gImgDisplayInfo.paintImageLevel, 3);
}

TEST_F(OptionsDialog, CancelAndTheCloseBoxChangeNothing) {
    SetDefaults([](OMDefaultRec& d) { d.contextCursor = 0; });
    const struct Case {
        const char* name;
        bool closeBox;
    } kCases[] = {{"Cancel", false}, {"the close box", true}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        Run(doc, [&](UId window) {
            ChoosePage(window, 1);
            Click(Item(Item(window, 9902), 10001));
            ChoosePage(window, 4);
            Click(Item(Item(window, 9904), 1105));
            if (k.closeBox) {
                toolkit::testing::closeBox(window);
                Turns();
            } else {
                Click(Item(window, kPrefCancel));
            }
        });
        EXPECT_EQ(Defaults().contextCursor, 0);
        EXPECT_EQ(gImgDisplayInfo.pastePreference, 1);
        EXPECT_EQ(doc->GetLastCommand(), nullptr);
        EXPECT_EQ(doc->GetChangeCount(), 0);
    }
}

TEST_F(OptionsDialog, FactorySettingsResetsThePageShown) {
    gImgDisplayInfo.usePenPatterns = false;
    gImgDisplayInfo.displayPictures = false;
    gImgDisplayInfo.paintImageLevel = 3;
    gImgDisplayInfo.pastePreference = 1;
    gImgDisplayInfo.copyPreference = 1;
    gWhatDC2UseForMeasure = 3;
    SetDefaults([](OMDefaultRec& d) {
        d.copyPicturesInColor = 0;
        d.contextCursor = 0;
        d.systemDefinedLines = 0;
        d.stdSizeSymbols = 0;
    });
    Run(doc, [&](UId window) {
        for (int row = 0; row < 5; ++row) {
            ChoosePage(window, row);
            Click(Item(window, kPrefFactorySettings));
        }
        Click(Item(window, kPrefOK));
    });
    EXPECT_TRUE(gImgDisplayInfo.usePenPatterns);
    EXPECT_TRUE(gImgDisplayInfo.printPatternsAt72DPI);
    // Greyed, and still chosen by Factory Settings when there is a document.
    EXPECT_EQ(gWhatDC2UseForMeasure, 2);
    const OMDefaultRec d = Defaults();
    EXPECT_EQ(d.copyPicturesInColor, 1);
    EXPECT_EQ(d.contextCursor, 1);
    EXPECT_EQ(d.systemDefinedLines, 1);
    EXPECT_EQ(d.stdSizeSymbols, 1);
    EXPECT_TRUE(gImgDisplayInfo.displayPictures);
    EXPECT_EQ(gImgDisplayInfo.paintImageLevel, 2);
    EXPECT_EQ(gImgDisplayInfo.pastePreference, 2);
    EXPECT_EQ(gImgDisplayInfo.copyPreference, 2);

    // Without a document the measuring choice is left as the user has it.
    gImgDisplayInfo.printPatternsAt72DPI = false;
    Run(nullptr, [&](UId window) {
        Click(Item(Item(window, 9901), 11003));
        Click(Item(window, kPrefFactorySettings));
        Click(Item(window, kPrefOK));
    });
    EXPECT_EQ(gWhatDC2UseForMeasure, 3);
    EXPECT_TRUE(gImgDisplayInfo.printPatternsAt72DPI);
}

}  // namespace
