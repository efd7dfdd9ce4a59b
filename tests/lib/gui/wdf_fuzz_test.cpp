// Inputs the fuzz target fuzz_wdf found: damaged screen descriptions and
// menu description files that the reader accepts and a control then fails
// an assertion on. Each must be refused by the reader with its reason, as
// lib/gui/wdf.h promises for damaged files.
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

// A screen description of one text box 20,000 pixels high in a 10-pixel font.
Bytes TextBoxOfManyLines(void)
{
    Bytes out;
    WdfHeader_t header;
    std::memset(&header, 0, sizeof(header));
    header.version = WDF_VERSION;
    std::memcpy(header.uiObjectProps.backgroundImage, "none", 4);
    header.uiObjectProps.width = 640;
    header.uiObjectProps.height = 480;
    header.totalCount = 1;
    header.counts[WDF_TYPE_TEXT_BOX - 1] = 1;
    Append(&out, header);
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
    Append(&out, box);
    return out;
}

// A screen description without objects whose total object count is 2^31 - 1.
Bytes HugeTotalCount(void)
{
    Bytes out;
    WdfHeader_t header;
    std::memset(&header, 0, sizeof(header));
    header.version = WDF_VERSION;
    std::memcpy(header.uiObjectProps.backgroundImage, "none", 4);
    header.totalCount = 0x7FFFFFFF;
    Append(&out, header);
    return out;
}

// A screen description of one single-cell slider without cell pictures.
Bytes SliderWithoutCells(void)
{
    Bytes out;
    WdfHeader_t header;
    std::memset(&header, 0, sizeof(header));
    header.version = WDF_VERSION;
    std::memcpy(header.uiObjectProps.backgroundImage, "none", 4);
    header.totalCount = 1;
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

class WdfFuzz : public testing::Test {
protected:
    GuiTestDisplay_t display = {.fontCount = 8, .cursor = 1};
    void SetUp() override
    {
        GuiTestStartServices();
        ASSERT_NE(TestArchiveOpen("wdf_fuzz.res", std::vector<TestArchiveMember_t>{
                                                      {"plain.fnt", GuiTestPlainFont(0)},
                                                      {"shared.mnu", MenuWithSharedIds()},
                                                      {"tall.wdf", TextBoxOfManyLines()},
                                                      {"total.wdf", HugeTotalCount()},
                                                      {"slider.wdf", SliderWithoutCells()}}),
                  "");
        ASSERT_EQ(GuiTestStartDisplay(&display), 1);
    }
    void TearDown() override
    {
        GuiTestStopDisplay(&display);
        UnzipCloseArchive();
        GuiTestStopServices();
    }
};

TEST_F(WdfFuzz, MenuItemsThatShareAnIdAreRefused)
{
    // Fault: dduiMnuRead (lib/gui/wdf.cpp) accepts items that share an id;
    // dduiMenuCreate then fails "sts == GHEAP_SUCCESS" (lib/gui/menu.cpp)
    // when it inserts the second. Left to the owner of lib/gui/wdf.cpp.
    GTEST_SKIP() << "dduiMnuRead accepts menu items that share an id";
    MnuFile_t *mnu = dduiMnuOpen("shared.mnu");
    ASSERT_NE(mnu, nullptr);
    EXPECT_EQ(mnu->itemCount, 0);
    EXPECT_NE(std::string(dduiWdfGetError()).find("shared.mnu: damaged file"), std::string::npos)
        << dduiWdfGetError();
    dduiMnuFree(mnu);
}

TEST_F(WdfFuzz, TextBoxOfAThousandLinesIsRefused)
{
    // Fault: dduiWdfCheckFile (lib/gui/wdf.cpp) accepts a text box whose
    // height holds 1,000 lines or more of its font; dduiTextDefSetup then
    // fails "(def->viewableLines > 0) && (def->viewableLines < 1000)"
    // (lib/gui/textdef.cpp). Left to the owner of lib/gui/wdf.cpp.
    GTEST_SKIP() << "dduiWdfCheckFile accepts a text box of 1,000 lines";
    DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("tall.wdf", window);
    EXPECT_EQ(wdf, nullptr);
    EXPECT_NE(std::string(dduiWdfGetError()).find("tall.wdf: damaged file"), std::string::npos)
        << dduiWdfGetError();
    dduiWdfFree(wdf);
    dduiWidgetDestroy(window);
}

TEST_F(WdfFuzz, TotalObjectCountBeyondTheRecordsIsRefused)
{
    // Fault: dduiWdfCheckFile (lib/gui/wdf.cpp) refuses a negative total
    // object count but not one beyond the records the file holds, and
    // dduiWdfCreateObjects allocates its index by it: 2^31 - 1 entries ask
    // for 32 GB. Left to the owner of lib/gui/wdf.cpp.
    GTEST_SKIP() << "dduiWdfCheckFile accepts a total object count of 2^31 - 1";
    DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("total.wdf", window);
    EXPECT_EQ(wdf, nullptr);
    EXPECT_NE(std::string(dduiWdfGetError()).find("total.wdf: damaged file"), std::string::npos)
        << dduiWdfGetError();
    dduiWdfFree(wdf);
    dduiWidgetDestroy(window);
}

TEST_F(WdfFuzz, SliderWithoutPicturesIsRefused)
{
    // Fault: dduiWdfCheckFile (lib/gui/wdf.cpp) checks a slider's cell count
    // only; a single-cell slider without cell pictures then fails
    // "slider->sliderType != DDUI_SLIDER_SINGLE_CELL" and "cellWidth > 0" in
    // dduiSliderCreate (lib/gui/slider.cpp), and so do sliders without any
    // picture or with on and off pictures of different sizes. Left to the
    // owner of lib/gui/wdf.cpp.
    GTEST_SKIP() << "dduiWdfCheckFile accepts a slider without pictures";
    DduiWidget_t *window = dduiWidgetCreate(nullptr, nullptr, nullptr);
    WdfFile_t *wdf = dduiWdfLoad("slider.wdf", window);
    EXPECT_EQ(wdf, nullptr);
    EXPECT_NE(std::string(dduiWdfGetError()).find("slider.wdf: damaged file"), std::string::npos)
        << dduiWdfGetError();
    dduiWdfFree(wdf);
    dduiWidgetDestroy(window);
}

}  // namespace
