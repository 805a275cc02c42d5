// The Grid Spacing dialog worked by real Qt clicks and keys: what the fields
// show in each unit, what OK stores, the message that refuses a value out of
// range, and each field's validity following its own value; and the unit
// conversions and the field's text on their own.

#include "shell/GridSpacingDialog.h"

#include "shell/DrawingSizeDialog.h"
#include "tests/shell/DialogFixture.h"

namespace {

tyGridSpcInfo Record(double h, double v, uint8_t unit) {
    tyGridSpcInfo r;
    r.spacingH = h;
    r.spacingV = v;
    r.smallest = 1;
    r.largest = 32000;
    r.unit = unit;
    return r;
}

// One input step: a field's whole text replaced by typing, or a click.
struct Act {
    int32_t id;
    const char* typed;  // null: a click on id
};
Act TypeIn(int32_t field, const char* text) { return {field, text}; }
Act Click(int32_t id) { return {id, nullptr}; }

class GridSpacingDialog : public DialogTest {
protected:
    // "vertical|horizontal" as the fields show them.
    static std::string Shown(UId window) {
        return Text(Control(window, kGridVerticalField)) + "|" + Text(Control(window, kGridHorizontalField));
    }
    // Plays the steps, noting the fields at the start and after each step,
    // then clicks Cancel in case the dialog is still open.
    bool Run(tyGridSpcInfo& record, const std::vector<Act>& acts, std::vector<std::string>* shown = nullptr) {
        seams.script("# nothing scripted\n");
        WhenShown(&gGridSpcWindow, [&](UId window) {
            Turns();
            if (shown) shown->push_back(Shown(window));
            for (const Act& a : acts) {
                const UId control = Control(window, a.id);
                if (a.typed) {
                    UMSGSEND(gClient, control, umsg::Focus, 0, 0);
                    UMSGSEND(gClient, control, umsg::Click, 0, 20);
                    if (*a.typed)
                        QtType(control, a.typed);
                    else
                        QtKey(control, Qt::Key_Backspace, "\b");
                } else {
                    QtClick(control, 10, 8);
                }
                Turns();
                if (shown) shown->push_back(Shown(window));
            }
            QtClick(Control(window, kDialogCancel));
        });
        return DoGridSpacingDlg(&record);
    }
};

TEST(GridUnits, ConvertAndShowAsTheFieldsDo) {
    const struct {
        double value;
        int16_t from, to;
        double converted;
        const char* shown;  // the converted value as a field shows it
    } kRows[] = {
        {1.27, 2, 3, 36.0, "36"},     {36, 3, 2, 1.27, "1.270"},      {36, 3, 1, 0.5, "0.500"},
        {0.5, 1, 2, 1.27, "1.270"},   {1.27, 2, 1, 0.5, "0.500"},     {0.5, 1, 3, 36, "36"},
        {36, 3, 3, 36, "36"},         {15600, 3, 1, 216.6666667, "216.6"}, {7.2, 0, 1, 0.1, "0.100"},
        {457200, 3, 2, 16129.0, "16129"}, {12.7, 2, 2, 12.7, "12.70"},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(std::to_string(r.value) + " " + std::to_string(r.from) + "->" + std::to_string(r.to));
        const double got = ConvertUnits(r.value, r.from, r.to);
        EXPECT_NEAR(got, r.converted, 1e-6);
        char text[8];
        FormatSpacing(got, r.to, text, sizeof text);
        EXPECT_STREQ(text, r.shown);
    }
    EXPECT_DOUBLE_EQ(CENTI2PIXEL(2.54), 72.0);
    EXPECT_DOUBLE_EQ(PIXEL2CENTI(72.0), 2.54);
}

TEST_F(GridSpacingDialog, FieldsFollowTheUnitAndOKStoresItsValues) {
    tyGridSpcInfo record = Record(1.27, 1.27, 2);
    std::vector<std::string> shown;
    EXPECT_TRUE(Run(record, {Click(10003), Click(10005), Click(kDialogOK)}, &shown));
    EXPECT_EQ(shown, (std::vector<std::string>{"1.270|1.270", "0.500|0.500", "36|36", "36|36"}));
    EXPECT_EQ(record.unit, 3);
    EXPECT_NEAR(record.spacingH, 36, 1e-9);
    EXPECT_NEAR(record.spacingV, 36, 1e-9);
    EXPECT_EQ(record.pixelsH, 36);
    EXPECT_EQ(record.pixelsV, 36);
    EXPECT_EQ(record.smallest, 1);
    EXPECT_EQ(record.largest, 32000);
    EXPECT_TRUE(Messages().empty());

    // Typed in centimetres, kept in the unit and in whole pixels.
    record = Record(0.5, 0.5, 1);
    EXPECT_TRUE(Run(record, {Click(10004), TypeIn(kGridHorizontalField, "2.54"), Click(kDialogOK)}));
    EXPECT_EQ(record.unit, 2);
    EXPECT_NEAR(record.spacingH, 2.54, 1e-9);
    EXPECT_NEAR(record.spacingV, 1.27, 1e-9);
    EXPECT_EQ(record.pixelsH, 72);
    EXPECT_EQ(record.pixelsV, 36);
}

TEST_F(GridSpacingDialog, OKRefusesAnInvalidFieldNamingItAndTheLimits) {
    const struct Case {
        const char* name;
        tyGridSpcInfo record;
        std::vector<Act> acts;
        std::string message;
        std::string shown;  // the fields at the end
    } kCases[] = {
        {"3 pixels is below the smallest", Record(36, 36, 3), {TypeIn(kGridHorizontalField, "3"), Click(kDialogOK)},
         "\"3\" is not a valid number. \\rPlease enter a number between \\r4 and 15600 for horizontal spacing.",
         "36|3"},
        {"an emptied field in inches", Record(0.5, 0.5, 1), {TypeIn(kGridVerticalField, ""), Click(kDialogOK)},
         "\" \" is not a valid number. \\rPlease enter a number between \\r0.056 and 216.667 for vertical spacing.",
         "|0.500"},
        {"a second point is not a number; a new unit keeps its text", Record(0.5, 0.5, 1),
         {TypeIn(kGridHorizontalField, "1.2.3"), Click(10005), Click(kDialogOK)},
         "\"1.2.3\" is not a valid number. \\rPlease enter a number between \\r4 and 15600 for horizontal spacing.",
         "36|1.2.3"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        const size_t before = Messages().size();
        tyGridSpcInfo record = k.record;
        std::vector<std::string> shown;
        EXPECT_FALSE(Run(record, k.acts, &shown));
        EXPECT_EQ(shown.back(), k.shown);
        ASSERT_EQ(Messages().size(), before + 1);
        EXPECT_EQ(Messages().back(), (std::pair<std::string, std::string>{"Number Validation Error", k.message}));
        EXPECT_EQ(Boxes().back()[0], "0x30");
        EXPECT_EQ(std::memcmp(&record, &k.record, sizeof record), 0);
    }
}

TEST_F(GridSpacingDialog, EachFieldIsValidByItsOwnValue) {
    // A good value typed beside a bad one is good, and stays good once the
    // bad one is put right.
    tyGridSpcInfo record = Record(36, 36, 3);
    EXPECT_TRUE(Run(record, {TypeIn(kGridHorizontalField, "3"), TypeIn(kGridVerticalField, "40"), Click(kDialogOK),
                             TypeIn(kGridHorizontalField, "20"), Click(kDialogOK)}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].second.find("for horizontal spacing"), std::string::npos);
    EXPECT_EQ(record.pixelsH, 20);
    EXPECT_EQ(record.pixelsV, 40);

    // A dialog cancelled with an invalid field opens with both valid again.
    record = Record(36, 36, 3);
    EXPECT_FALSE(Run(record, {TypeIn(kGridVerticalField, "99999"), Click(kDialogCancel)}));
    EXPECT_TRUE(Run(record, {Click(kDialogOK)}));
    EXPECT_EQ(record.pixelsV, 36);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(GridSpacingDialog, ASixthCharacterIsRefusedWithABeep) {
    tyGridSpcInfo record = Record(36, 36, 3);
    const int before = toolkit::testing::beepCount();
    std::vector<std::string> shown;
    EXPECT_TRUE(Run(record, {TypeIn(kGridVerticalField, "123456"), Click(kDialogOK)}, &shown));
    EXPECT_EQ(shown[1], "12345|36");
    EXPECT_EQ(toolkit::testing::beepCount(), before + 1);
    EXPECT_EQ(record.pixelsV, 12345);
}

}  // namespace
