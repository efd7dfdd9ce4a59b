// The window messages and key codes the GUI speaks.
//
// The game's input arrives as window messages with two parameters, in the
// numbering the screens were written for. These are our own constants: the
// program shell turns the platform's events into them and hands each to
// DisplayHandleInput(message, wParam, lParam). For the pointer messages
// lParam packs the position of the cursor image's top-left corner: x in the
// low word and y in the high word, each a signed 16-bit value
// (WinMsgMakePoint). For key and character messages wParam is the
// virtual-key code or the character and lParam's low word the repeat count.
// The wheel comes as WM_MOUSEWHEEL with the signed delta in wParam's low
// word; system keys come as WM_KEYDOWN and WM_KEYUP.
#pragma once

#include <cstdint>

#define WM_KEYDOWN 0x100
#define WM_KEYUP 0x101
#define WM_CHAR 0x102
#define WM_MOUSEMOVE 0x200
#define WM_LBUTTONDOWN 0x201
#define WM_LBUTTONUP 0x202
#define WM_LBUTTONDBLCLK 0x203
#define WM_RBUTTONDOWN 0x204
#define WM_RBUTTONUP 0x205
#define WM_RBUTTONDBLCLK 0x206
#define WM_MOUSEWHEEL 0x20A

// Virtual-key codes the GUI itself looks at.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11

// lParam of a pointer message.
inline intptr_t WinMsgMakePoint(int32_t x, int32_t y)
{
    return (intptr_t)(uint32_t)(((uint32_t)(uint16_t)(int16_t)y << 16) | (uint16_t)(int16_t)x);
}
inline int32_t WinMsgPointX(intptr_t lParam)
{
    return (int16_t)(uint16_t)((uint32_t)lParam & 0xFFFF);
}
inline int32_t WinMsgPointY(intptr_t lParam)
{
    return (int16_t)(uint16_t)(((uint32_t)lParam >> 16) & 0xFFFF);
}
