// Inputs the fuzz target fuzz_wdf found: damaged screen descriptions and
// menu description files that the reader once accepted and a control then
// failed an assertion on, or that asked for an index of 32 GB. Each is
// refused by the reader with its reason, as lib/gui/wdf.h promises for
// damaged files; the table at the end holds their neighbours, refused and
// accepted alike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/archive/unzip.h"
#include "lib/gui/display.h"
#include "lib/gui/fontmgmt.h"
#include "lib/gui/wdf.h"
#include "tests/support/guifixture.h"

namespace {

typedef std::vector<uint8_t> Bytes;

template <typename T>
void Append(Bytes *out, const T &record)
{
    const uint8_t *p = (const uint8_t *)&record;
    out->insert(out->end(), p, p + sizeof(record));
}

// A menu description of two items that share the id 5.
Bytes MenuWithSharedIds(void)
{
    Bytes out;
    MnuHeader_t header = {MNU_VERSION, 2};
    Append(&out, header);
    for (int i = 0; i < 2; i++) {
        MnuItem_t item;
        std::memset(&item, 0, sizeof(item));
        item.itemId = 5;
        std::memcpy(item.iconImage, "none", 4);
        std::memcpy(item.text, "Item", 4);
        item.state = MNU_STATE_ENABLED;
        Append(&out, item);
    }
    return out;
}

// A screen description's header: no background picture, total objects
// total and no records counted yet.
WdfHeader_t Header(int32_t total)
{
    WdfHeader_t header;
    std::memset(&header, 0, sizeof(header));
    header.version = WDF_VERSION;
    std::memcpy(header.uiObjectProps.backgroundImage, "none", 4);
    header.totalCount = total;
    return header;
}

// One record's file: the header of one record of typeId (total objects
// total), then the record.
template <typename T>
Bytes OneRecord(int32_t typeId, const T &record, int32_t total = 1)
{
    Bytes out;
    WdfHeader_t header = Header(total);
    header.uiObjectProps.width = 640;
    header.uiObjectProps.height = 480;
    header.counts[typeId - 1] = 1;
    Append(&out, header);
    Append(&out, record);
    return out;
}

// A screen description of one text box 20,000 pixels high in a 10-pixel font.
Bytes TextBoxOfManyLines(void)
{
    WdfTextBox_t box;
    std::memset(&box, 0, sizeof(box));
    box.props.typeId = WDF_TYPE_TEXT_BOX;
    box.props.instanceId = 701;
    box.props.width = 100;
    box.props.height = 20000;
    std::memcpy(box.props.backgroundImage, "none", 4);
    box.textRight = 100;
    box.textBottom = 20000;
    std::memcpy(box.fontName, "plain.fnt", 9);
    return OneRecord(WDF_TYPE_TEXT_BOX, box);
}

// A screen description without objects whose total object count is 2^31 - 1.
Bytes HugeTotalCount(void)
{
    Bytes out;
    Append(&out, Header(0x7FFFFFFF));
    return out;
}

// A screen description of one single-cell slider without cell pictures.
Bytes SliderWithoutCells(void)
{
    Bytes out;
    WdfHeader_t header = Header(1);
    header.counts[WDF_TYPE_SLIDER - 1] = 1;
    Append(&out, header);
    WdfSlider_t slider;
    std::memset(&slider, 0, sizeof(slider));
    slider.props.typeId = WDF_TYPE_SLIDER;
    slider.props.instanceId = 301;
    std::memcpy(slider.props.backgroundImage, "none", 4);
    slider.sliderType = DDUI_SLIDER_SINGLE_CELL;
    slider.maxValue = 10;
    slider.cellCount = 1;
    for (char *name : {slider.cellOffImage, slider.cellOnImage, slider.markerOffImage, slider.markerOnImage})
        std::memcpy(name, "none", 4);
    Append(&out, slider);
    return out;
}

void Name(char field[WDF_NAME_SIZE], const char *name)
{
    std::memset(field, 0, WDF_NAME_SIZE);
    std::memcpy(field, name, std::strlen(name));
}

// A slider of ten cells for 0 ... 100 with these pictures.
Bytes Slider(uint8_t type, int32_t cellWidth, const char *cellOn, const char *cellOff, const char *markerOn,
             const char *markerOff)
{
    WdfSlider_t slider;
    std::memset(&slider, 0, sizeof(slider));
    slider.props.typeId = WDF_TYPE_SLIDER;
    slider.props.instanceId = 302;
    Name(slider.props.backgroundImage, "none");
    slider.sliderType = type;
    slider.maxValue = 100;
    slider.cellCount = 10;
    slider.cellWidth = cellWidth;
    Name(slider.cellOnImage, cellOn);
    Name(slider.cellOffImage, cellOff);
    Name(slider.markerOnImage, markerOn);
    Name(slider.markerOffImage, markerOff);
    return OneRecord(WDF_TYPE_SLIDER, slider);
}

// A text box whose block is height pixels high, in font.
Bytes TextBox(int32_t height, const char *font, int32_t total = 1)
{
    WdfTextBox_t box;
    std::memset(&box, 0, sizeof(box));
    box.props.typeId = WDF_TYPE_TEXT_BOX;
    box.props.instanceId = 702;
    Name(box.props.backgroundImage, "none");
    box.textRight = 100;
    box.textBottom = height;
    Name(box.fontName, font);
    return OneRecord(WDF_TYPE_TEXT_BOX, box, total);
}

Bytes Menu(const char *normalFont, const char *highlightFont)
{
    WdfMenu_t menu;
    std::memset(&menu, 0, sizeof(menu));
    menu.props.typeId = WDF_TYPE_MENU;
    menu.props.instanceId = 501;
    for (char *name : {menu.props.backgroundImage, menu.leftFrameImage, menu.topFrameImage, menu.rightFrameImage,
                       menu.bottomFrameImage, menu.highlightImage})
        Name(name, "none");
    Name(menu.menuFile, "shared.mnu");
    Name(menu.normalStyle.fontName, normalFont);
    Name(menu.highlightStyle.fontName, highlightFont);
    return OneRecord(WDF_TYPE_MENU, menu);
}

Bytes ListBox(const char *headerFont, const char *itemFont)
{
    WdfListBox_t box;
    std::memset(&box, 0, sizeof(box));
    box.props.typeId = WDF_TYPE_LIST_BOX;
    box.props.instanceId = 1201;
    box.props.width = 200;
    box.props.height = 100;
    Name(box.props.backgroundImage, "none");
    Name(box.headerStyle.fontName, headerFont);
    Name(box.itemStyle.fontName, itemFont);
    box.columnCount = 1;
    box.columnWidths[0] = 200;
    return OneRecord(WDF_TYPE_LIST_BOX, box);
}

// The neighbours of the findings: what the reader refuses (with the reason
// after "<file>: damaged file: ") and what it still accepts ("").
struct Layout {
    const char *what;
    Bytes file;
    const char *refusal;
};

const std::vector<Layout> &Layouts(void)
{
    static const std::vector<Layout> layouts = {
        {"total count one beyond the records", TextBox(100, "plain.fnt", 2),
         "total object count 2, but the file holds 1 records"},
        {"total count of the records", TextBox(100, "plain.fnt", 1), ""},
        {"total count below the records", TextBox(100, "plain.fnt", 0), ""},
        {"a text box of 999 lines", TextBox(9999, "plain.fnt"), ""},
        {"a text box of 1000 lines", TextBox(10000, "plain.fnt"),
         "text box 702 is 1000 lines of plain.fnt high (0 to 10000), a text box holds at most 999"},
        {"a text box upside down", TextBox(-30000, "plain.fnt"), ""},
        {"a text box without text", TextBox(30000, "none"), ""},
        {"a text box naming no font", TextBox(100, ""), "text box 702 names no font (\"none\" for a box without text)"},
        {"a menu's normal style naming no font", Menu("", "plain.fnt"), "menu 501: its normal text style names no font"},
        {"a menu's highlight style naming no font", Menu("plain.fnt", ""),
         "menu 501: its highlight text style names no font"},
        {"a list box's header style naming no font", ListBox("", "plain.fnt"),
         "list box 1201: its header text style names no font"},
        {"a list box's item style naming no font", ListBox("plain.fnt", ""),
         "list box 1201: its item text style names no font"},
        {"a list box with its fonts", ListBox("plain.fnt", "plain.fnt"), ""},
        {"a single-cell slider", Slider(DDUI_SLIDER_SINGLE_CELL, 0, "bar.tga", "none", "none", "none"), ""},
        {"a single-cell slider without its picture", Slider(DDUI_SLIDER_SINGLE_CELL, 10, "none", "none", "mon.tga",
                                                            "moff.tga"),
         "slider 302 is of one picture divided into its cells but has no cell-on picture"},
        {"a slider of cells without pictures or width", Slider(1, 0, "none", "none", "mon.tga", "moff.tga"),
         "slider 302 has no cell-on picture and a cell width of 0 (at least 1)"},
        {"a slider of cells with a width and a marker", Slider(1, 10, "none", "none", "mon.tga", "moff.tga"), ""},
        {"a slider without any picture", Slider(1, 10, "none", "cell.tga", "none", "none"),
         "slider 302 has no picture"},
        {"a slider naming no picture", Slider(1, 10, "cell.tga", "", "none", "none"),
         "slider 302 names no cell-off picture (\"none\" for none)"},
        {"cell pictures of one size", Slider(1, 0, "cell.tga", "cell2.tga", "none", "none"), ""},
        {"cell pictures of two sizes", Slider(1, 0, "cell.tga", "wide.tga", "none", "none"),
         "slider 302 has cell pictures of different sizes (cell.tga 10 x 8, wide.tga 12 x 8)"},
        {"marker pictures of two sizes", Slider(1, 0, "cell.tga", "none", "mon.tga", "mtall.tga"),
         "slider 302 has marker pictures of different sizes (mon.tga 6 x 12, mtall.tga 6 x 14)"},
    };
    return layouts;
}

std::string LayoutName(size_t index)
{
    return "lay" + std::to_string(index) + ".wdf";
}

class WdfFuzz : public testing::Test {
protected:
    GuiTestDisplay_t display = {.fontCount = 8, .cursor = 1};
    void SetUp() override
    {
        GuiTestStartServices();
        std::vector<TestArchiveMember_t> members = {
            {"plain.fnt", GuiTestPlainFont(0)},     {"shared.mnu", MenuWithSharedIds()},
            {"tall.wdf", TextBoxOfManyLines()},     {"total.wdf", HugeTotalCount()},
            {"slider.wdf", SliderWithoutCells()},   GuiTestPicture("bar", "size 100 8\nfill #00f800\n"),
            GuiTestPicture("cell", "size 10 8\nfill #00f800\n"), GuiTestPicture("cell2", "size 10 8\nfill #003800\n"),
            GuiTestPicture("wide", "size 12 8\nfill #003800\n"), GuiTestPicture("mon", "size 6 12\nfill #f8f8f8\n"),
            GuiTestPicture("moff", "size 6 12\nfill #808080\n"), GuiTestPicture("mtall", "size 6 14\nfill #808080\n")};
        for (size_t i = 0; i < Layouts().size(); i++)
            members.push_back({LayoutName(i), Layouts()[i].file});
        ASSERT_NE(TestArchiveOpen("wdf_fuzz.res", members), "");
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
    }
    void TearDown() override
    {
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }
    // Stops the display, opens archive of members in place of the test's
    // own and starts the display again.
    void ReopenWith(const char *archive, const std::vector<TestArchiveMember_t> &members)
    {
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        ASSERT_NE(TestArchiveOpen(archive, members), "");
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
    }
    // Loads the layout file into a window of its own: it is refused as a
    // damaged file.
    void ExpectDamagedLayout(const char *file)
    {
        DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
        WdfFile_t *wdf = dduiWdfLoad(file, window);
        EXPECT_EQ(wdf, nullptr);
        EXPECT_NE(std::string(dduiWdfGetError()).find(std::string(file) + ": damaged file"), std::string::npos)
            << dduiWdfGetError();
        dduiWdfFree(wdf);
        dduiWidgetDestroy(window);
    }
};

TEST_F(WdfFuzz, MenuItemsThatShareAnIdAreRefused)
{
    // Once accepted: dduiMenuCreate then failed "sts == GHEAP_SUCCESS"
    // (lib/gui/menu.cpp) when it inserted the second.
    MnuFile_t *mnu = dduiMnuOpen("shared.mnu");
    ASSERT_NE(mnu, nullptr);
    EXPECT_EQ(mnu->itemCount, 0);
    EXPECT_NE(std::string(dduiWdfGetError()).find("shared.mnu: damaged file"), std::string::npos)
        << dduiWdfGetError();
    dduiMnuFree(mnu);
}

TEST_F(WdfFuzz, TextBoxOfAThousandLinesIsRefused)
{
    // Once accepted: dduiTextDefSetup then failed "(def->viewableLines > 0)
    // && (def->viewableLines < 1000)" (lib/gui/textdef.cpp).
    ExpectDamagedLayout("tall.wdf");
}

TEST_F(WdfFuzz, TotalObjectCountBeyondTheRecordsIsRefused)
{
    // Once accepted: dduiWdfCreateObjects allocated its index by the total,
    // and 2^31 - 1 entries asked for 32 GB.
    ExpectDamagedLayout("total.wdf");
}

TEST_F(WdfFuzz, SliderWithoutPicturesIsRefused)
{
    // Once accepted: a single-cell slider without cell pictures then failed
    // "slider->sliderType != DDUI_SLIDER_SINGLE_CELL" and "cellWidth > 0" in
    // dduiSliderCreate (lib/gui/slider.cpp); the table below has the other
    // sliders it refuses.
    ExpectDamagedLayout("slider.wdf");
}

TEST_F(WdfFuzz, EachLayoutIsRefusedWithItsReasonOrMakesItsControl)
{
    for (size_t i = 0; i < Layouts().size(); i++) {
        const Layout &layout = Layouts()[i];
        SCOPED_TRACE(layout.what);
        DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
        WdfFile_t *wdf = dduiWdfLoad(LayoutName(i).c_str(), window);
        if (layout.refusal[0] == '\0') {
            EXPECT_NE(wdf, nullptr) << dduiWdfGetError();
            EXPECT_STREQ(dduiWdfGetError(), "");
            if (wdf != nullptr) {
                EXPECT_EQ(wdf->objectCount, 1) << "the control is made";
            }
        } else {
            EXPECT_EQ(wdf, nullptr);
            EXPECT_EQ(std::string(dduiWdfGetError()), LayoutName(i) + ": damaged file: " + layout.refusal);
        }
        dduiWdfDestroyUnbound(wdf);  // the controls no screen record took
        dduiWdfFree(wdf);
        dduiWidgetDestroyChildren(window);
        dduiWidgetDestroy(window);
    }
}

TEST_F(WdfFuzz, ScrollBarWithoutAThumbPictureIsRefused)
{
    // A scroll bar whose thumb picture is "none" is refused at read, before
    // dduiScrollBarCreateFromWdf would fail its assertion on it.
    WdfScrollBar_t bar;
    std::memset(&bar, 0, sizeof(bar));
    bar.props.typeId = WDF_TYPE_SCROLL_BAR;
    bar.props.instanceId = 801;
    Name(bar.props.backgroundImage, "none");
    Name(bar.thumbOnImage, "none");
    Name(bar.thumbOffImage, "cell.tga");
    bar.maxValue = 10;
    ASSERT_NO_FATAL_FAILURE(ReopenWith("wdf_fuzz_bar.res", {{"bar.wdf", OneRecord(WDF_TYPE_SCROLL_BAR, bar)},
                                                             GuiTestPicture("cell", "size 10 8\nfill #00f800\n")}));
    DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("bar.wdf", window);
    EXPECT_EQ(wdf, nullptr);
    EXPECT_EQ(std::string(dduiWdfGetError()), "bar.wdf: damaged file: scroll bar 801 has no thumb picture");
    dduiWdfFree(wdf);
    dduiWidgetDestroyChildren(window);
    dduiWidgetDestroy(window);
}

TEST_F(WdfFuzz, MenuItemsOfTheirOwnIdsAreRead)
{
    Bytes file = MenuWithSharedIds();
    MnuItem_t second;
    std::memcpy(&second, file.data() + sizeof(MnuHeader_t) + sizeof(MnuItem_t), sizeof(second));
    second.itemId = 6;
    std::memcpy(file.data() + sizeof(MnuHeader_t) + sizeof(MnuItem_t), &second, sizeof(second));
    ASSERT_NO_FATAL_FAILURE(ReopenWith("wdf_fuzz_ids.res", {{"ids.mnu", file}}));
    MnuFile_t *mnu = dduiMnuOpen("ids.mnu");
    ASSERT_NE(mnu, nullptr);
    EXPECT_EQ(mnu->itemCount, 2);
    EXPECT_STREQ(dduiWdfGetError(), "");
    dduiMnuFree(mnu);
}

}  // namespace
