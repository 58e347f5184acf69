// Dialog layouts: tables of controls in dialog units, as the resources describe them.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

enum class ControlKind {
    Static,   // a text
    Picture,  // a static picture
    PushButton,
    RadioButton,
    PictureButton,  // owner-drawn, with an up and a pressed picture
    Edit,
    ListBox,
    ReportList,
};

enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kAlignLeft = 0,
    kAlignCenter = 1u << 0,
    kAlignRight = 1u << 1,
    kHidden = 1u << 2,
    kPassword = 1u << 3,  // edit box that masks what is typed
    kDigitsOnly = 1u << 4,
    kDefaultButton = 1u << 5,
    kBorder = 1u << 6,      // a text in a sunken frame
    kGroupStart = 1u << 7,  // first radio button of a group
    kWordWrap = 1u << 8,    // a text of several lines, from the top, broken between words
    kDisabled = 1u << 9,
    // How a control follows a dialog made larger than its template (Dialog::SetResizable): its
    // distance to the right or bottom edge kept, its width or height growing by what the dialog
    // grew, or its left edge and width growing in proportion with the dialog's width (a row of
    // buttons that share the width).
    kAnchorRight = 1u << 10,
    kStretchWidth = 1u << 11,
    kAnchorBottom = 1u << 12,
    kStretchHeight = 1u << 13,
    kSpreadWidth = 1u << 14,
};

struct ControlSpec {
    int id;
    ControlKind kind;
    const char* text;         // Windows-1251
    int x, y, width, height;  // dialog units
    uint32_t style = kStyleNone;
};

// The font a template is laid out in; its family is named for the record, the stand-in family
// draws it (toolkit/metrics.h).
struct FontSpec {
    const char* family = "MS Sans Serif";
    int points = 8;
};

struct DialogTemplate {
    int width, height;              // dialog units of the template's font
    const char* caption = nullptr;  // Windows-1251; null for a window without a caption
    std::vector<ControlSpec> controls;
    FontSpec font = {};
};

// The standard command ids of a dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// The id of texts that nothing addresses; any number of controls may carry it.
inline constexpr int kIdStatic = -1;

}  // namespace ui
