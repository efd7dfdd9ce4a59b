// The tooltip: creation, placement next to the pointer, hiding and drawing.
#include "lib/gui/tip.h"

#include <cstring>

#include "lib/gui/display.h"
#include "lib/gui/gdc.h"
#include "lib/gui/mouse.h"
#include "platform/os/osassert.h"
#include "source/system/memory.h"

// One colour for the whole module, not one per tooltip: a change shows the next time a tooltip is
// drawn.
static uint32_t _tipFrameColour = 0;

static char *_TipCopy(const char *text)
{
    if (text == nullptr)
        return nullptr;
    // The count includes the terminator, so "Exit" takes 5 bytes and the memcpy below ends the
    // copy by itself.
    const size_t n = std::strlen(text) + 1;
    char *copy = (char *)MemoryAllocUI(n);
    if (!GASSERT(copy != NULL))
        return nullptr;
    std::memcpy(copy, text, n);
    return copy;
}

static void _TipDraw(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    // The widget's draw slot takes a function without a result, so this forwards the call and
    // drops the 1 that the public callback returns.
    dduiTipDrawCallback(widget, gdc, userData);
}

DduiTip_t *dduiTipCreate(const DduiTextDef_t *templateDef)
{
    DduiTip_t *tip = (DduiTip_t *)MemoryAllocUI(sizeof(DduiTip_t));
    if (!GASSERT(tip != NULL))
        return nullptr;
    std::memset(tip, 0, sizeof(*tip));
    // The tooltip itself is the widget's user data, so the record has to outlive the widget;
    // dduiTipFree therefore destroys the widget first.
    tip->widget = dduiWidgetCreate(nullptr, _TipDraw, tip);
    dduiWidgetSetDepth(tip->widget, DDUI_TIP_DEPTH);
    if (templateDef != nullptr) {
        tip->text = _TipCopy(templateDef->text);
        tip->textDef.colour = templateDef->colour;
        tip->textDef.flags = templateDef->flags;
        std::memcpy(tip->textDef.fontName, templateDef->fontName, sizeof(tip->textDef.fontName));
        // The field has 13 bytes; closing the last one bounds the name to 12 characters even when
        // the template's field was full.
        tip->textDef.fontName[sizeof(tip->textDef.fontName) - 1] = '\0';
        tip->textDef.font = templateDef->font;
    }
    // textDef.text is a second pointer to the same copy and owns nothing: code that replaces or
    // frees tip->text has to update both.
    tip->textDef.text = tip->text;
    tip->textDef.lineCount = 0;
    tip->textDef.linePtrs = nullptr;
    return tip;
}

void dduiTipShow(DduiTip_t *tip, const char *text)
{
    if (tip == nullptr || text == nullptr)
        return;
    if (tip->text != nullptr)
        MemoryFree(tip->text);
    tip->text = _TipCopy(text);
    tip->textDef.text = tip->text;
    if (tip->text == nullptr)
        return;

    // Measuring comes first, because dduiTextDefSetup takes the width and the line count from the
    // rectangle filled here.
    dduiTextDefMeasure(tip->textDef.fontName, tip->text, &tip->textDef.rect);
    dduiTextDefSetup(&tip->textDef);
    const int32_t tw = tip->textDef.rect.right - tip->textDef.rect.left;
    const int32_t th = tip->textDef.rect.bottom - tip->textDef.rect.top;

    DduiRect_t cursor;
    int32_t hotX, hotY;
    dduiMouseGetCursorRect(&cursor);
    dduiMouseGetHotSpot(&hotX, &hotY);
    const int32_t cursorWidth = cursor.right - cursor.left;
    const int32_t frameHeight = cursor.bottom - cursor.top;

    // With the right edge at 800, the pointer at 780, 32 pixels of cursor right of the hot spot
    // and a text 60 wide, 780 + 32 + 60 = 872 reaches the edge, so the box starts at 780 - 60 =
    // 720.
    int32_t x = GDisplayPointerX;
    if (GDisplayPointerX + (cursorWidth - hotX) + tw >= GDisplayScreenRect.right)
        x = GDisplayPointerX - tw;
    int32_t y = GDisplayPointerY + frameHeight;
    if (GDisplayPointerY + (frameHeight - hotY) + th > GDisplayScreenRect.bottom)
        y = GDisplayPointerY - th - hotY;

    // A tooltip that shows already moves to its new place.
    if (tip->widget->parent != nullptr)
        dduiWidgetRemoveChild(tip->widget->parent, tip->widget);
    dduiWidgetSetPos(tip->widget, x, y);
    dduiWidgetSetSize(tip->widget, tw + DDUI_TIP_BORDER, th + DDUI_TIP_BORDER);
    if (GDisplayRootWidget != nullptr)
        dduiWidgetAddChild(GDisplayRootWidget, tip->widget);
}

void dduiTipHide(DduiTip_t *tip)
{
    if (tip == nullptr)
        return;
    // The parent is tested apart from the text, because a template's text can be set on a tooltip
    // that was never put on the screen.
    if (tip->widget != nullptr && tip->widget->parent != nullptr)
        dduiWidgetRemoveChild(tip->widget->parent, tip->widget);
    if (tip->text != nullptr)
        MemoryFree(tip->text);
    tip->text = nullptr;
    tip->textDef.text = nullptr;
}

void dduiTipHideCurrent(void)
{
    DduiTip_t *tip = DisplayGetTip();
    if (tip != nullptr && tip->text != nullptr)
        dduiTipHide(tip);
}

void dduiTipFree(DduiTip_t *tip)
{
    if (tip == nullptr)
        return;
    if (tip->widget != nullptr) {
        if (tip->widget->parent != nullptr)
            dduiWidgetRemoveChild(tip->widget->parent, tip->widget);
        dduiWidgetDestroy(tip->widget);
        tip->widget = nullptr;
    }
    if (tip->text != nullptr)
        MemoryFree(tip->text);
    dduiTextDefFreeLines(&tip->textDef);
    MemoryFree(tip);
}

void dduiTipSetFrameColor(uint32_t rgb)
{
    _tipFrameColour = rgb;
}

uint32_t dduiTipGetFrameColor(void)
{
    return _tipFrameColour;
}

int32_t dduiTipDrawCallback(DduiWidget_t *widget, DduiGdc_t *gdc, void *userData)
{
    DduiTip_t *tip = (DduiTip_t *)userData;
    // These are the widget's own coordinates, starting at 0, 0, so a tooltip that moves needs no
    // change to the box or the pen.
    const DduiRect_t box = {0, 0, widget->width - 1, widget->height - 4};
    dduiGdcFillRect(gdc, box, 0);
    dduiGdcDrawRect(gdc, box, _tipFrameColour);
    if (tip != nullptr && tip->text != nullptr) {
        tip->textDef.x = DDUI_TIP_PEN;
        tip->textDef.y = DDUI_TIP_PEN;
        dduiTextDefDraw(tip->text, &tip->textDef, gdc);
    }
    return 1;
}
