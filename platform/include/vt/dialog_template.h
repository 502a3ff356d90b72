// In-memory dialog templates: a dialog and its controls in dialog units, with
// the font that sets the units. Meant to be written as constexpr tables:
//
//   constexpr VtDialogItem kAboutItems[] = {
//     // class      caption                  id    style                        x  y   cx   cy
//     {u"static", u"Vantalo Today-Plugin", 1031, SS_CENTER | WS_VISIBLE,      5, 10, 121, 8},
//   };
//   constexpr VtDialogTemplate kAbout = {WS_CHILD | WS_VISIBLE | DS_CONTROL, 0, 0, 132, 120,
//                                        nullptr, u"System", 8, kAboutItems};
//
// A module carries one as its RT_DIALOG resource (VtModuleResource.data points
// to the VtDialogTemplate). Dialog units convert through the font's base units:
// 6 x 13 pixels for an 8-point font at 96 dpi, in proportion to the point size
// and doubled at 192 dpi; x and cx are in quarters, y and cy in eighths of them.
#pragma once
#include <span>

#include "base.h"

struct VtDialogItem {
  const WCHAR* className;  // "button", "edit", "static", "combobox", "listbox", "scrollbar", WC_TABCONTROLW
  const WCHAR* text;       // caption; nullptr for none
  WORD id;
  DWORD style;             // WS_CHILD is implied; WS_VISIBLE is the initial visibility
  short x, y, cx, cy;      // dialog units, in the dialog's client area
  DWORD exStyle = 0;
};

struct VtDialogTemplate {
  DWORD style;             // WS_CHILD for a page inside another window, WS_POPUP for a top-level dialog
  short x, y, cx, cy;      // dialog units
  const WCHAR* caption;    // nullptr for none
  const WCHAR* fontFace;   // nullptr: the system font
  WORD pointSize;          // 0 with a face means 8
  std::span<const VtDialogItem> items;
  DWORD exStyle = 0;
};
