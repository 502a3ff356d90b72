// The window manager of the device: windows, messages, dialogs, the standard
// controls, scroll bars, message boxes, timers, painting and activation.
// Everything runs on one UI thread per process; PostMessageW, SetTimer and
// KillTimer may also be called from other threads.
#pragma once
#include "base.h"
#include "dialog_template.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// On the device a dialog procedure returns a BOOL: nonzero when it handled the
// message (the result of a message that has one goes through DWL_MSGRESULT).
using DLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// Null, like HWND_TOP below, so the meaning comes from the parameter: a source or target of
// MapWindowPoints reads null as screen coordinates, while insertAfter of SetWindowPos reads it as
// the front of the z-order.
inline const HWND HWND_DESKTOP = nullptr;
// A reinterpret_cast cannot appear in a constant expression, which is why these handle values are
// const rather than constexpr. They cannot serve as case labels or template arguments.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(static_cast<uintptr_t>(1));
// Going through uintptr_t sets the high bits at whatever width a pointer has: -1 becomes a handle
// with each bit set, and -2 the same with the lowest bit clear.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<uintptr_t>(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<uintptr_t>(-2));

// ---- Messages -------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
// Ends a message loop: GetMessageW returns 0 when it retrieves this message. It has no target
// window, so a window procedure does not see it through DispatchMessageW.
inline constexpr UINT WM_QUIT = 0x0012;
// A nonzero result says the background is done. A zero result leaves fErase set in the PAINTSTRUCT
// of the next BeginPaint, and the painting code then has to fill the background itself.
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
// Same number as WM_SETTINGCHANGE, so a switch with a case for both names does not compile.
inline constexpr UINT WM_WININICHANGE = WM_SETTINGCHANGE;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
// lParam points to a WINDOWPOS that the receiver may edit before the change takes effect; by
// WM_WINDOWPOSCHANGED the move has already happened.
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
// DefWindowProcW derives WM_MOVE and WM_SIZE from this message. A window procedure that handles it
// without passing it on stops receiving those two.
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Produced when the queue has nothing more urgent, and several expired periods can merge into one
// message. Measure elapsed time with a clock instead of counting these.
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
// The control colour messages run without a gap from 0x0132 to 0x0138. The handler returns a brush
// for the background, which must outlive the painting, so a brush created per message and not kept
// would leak.
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
// Start of the numbers private to a window class. Dialogs already use the first two (DM_GETDEFID
// is 0x0400, DM_SETDEFID 0x0401), so a dialog's own messages must start higher to avoid being
// taken for those.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE: low word of wParam.
inline constexpr WORD WA_INACTIVE = 0;
// Activation arrives as 1 or, after a click, 2. Compare the low word with WA_INACTIVE rather than
// with WA_ACTIVE, or activation by a click is missed.
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

inline constexpr WORD MK_LBUTTON = 0x0001;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;

// ---- Window styles ----------------------------------------------------------
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit of a 32-bit value. GetWindowLongW returns a signed LONG, so a popup's style
// reads as negative; convert it to DWORD before comparing or shifting.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// Two bits, WS_BORDER and WS_DLGFRAME together (0x00800000 | 0x00400000). Test for it with (style
// & WS_CAPTION) == WS_CAPTION, since a plain nonzero test also accepts a window that has just a
// border.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
// Marks the first control of a group, which runs up to the next control with this style in
// z-order. Automatic radio buttons clear one another within such a group, so a missing mark after
// the last button joins two sets.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
// Without this class style a quick second press arrives as another WM_LBUTTONDOWN and
// WM_LBUTTONDBLCLK is not generated.
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;

// The hexadecimal literal does not fit an int and is therefore unsigned; the cast turns it into
// the lowest int, -2147483648, a coordinate no real layout uses.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ---- Dialog styles and results ---------------------------------------------
inline constexpr DWORD DS_ABSALIGN = 0x0001;
// The DS_ bits lie in the low 16 bits of the style, where the BS_, ES_, SS_, CBS_ and LBS_ values
// lie too. The same bit means different things per window class: 0x0002 is DS_SYSMODAL here, but
// ES_RIGHT on an edit.
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD DS_NOFAILCREATE = 0x0010;
inline constexpr DWORD DS_LOCALEDIT = 0x0020;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_SETFOREGROUND = 0x0200;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;
inline constexpr DWORD DS_CENTERMOUSE = 0x1000;
inline constexpr DWORD DS_CONTEXTHELP = 0x2000;

inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// Found in the high word of the DM_GETDEFID result, with the button's identifier in the low word.
// For button 1 the result is 0x534B0001; a dialog without a default button gives 0, so check the
// high word before using the low one.
inline constexpr WORD DC_HASDEFID = 0x534B;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// GetWindowLongW / SetWindowLongW indexes.
inline constexpr int GWL_WNDPROC = -4;
// The GWL_ indexes are negative to stay apart from the nonnegative ones, which are byte offsets
// into the window's extra bytes.
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
// The DWL_ indexes are byte offsets in a dialog's extra bytes, four apart, and mean this only on a
// dialog window. To return a message result, a dialog procedure stores it here with SetWindowLongW
// and then returns nonzero; returning the value itself would be read as just "handled".
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 4;
inline constexpr int DWL_USER = 8;

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
// Relates top-level windows; a child window has a parent but no owner, so this gives null for it.
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Needed after SetWindowLongW changes a style that affects the frame: the non-client size is
// cached and is recalculated when this flag is given.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x, y, cx, cy;
  // A set of SWP_ flags that also says which other fields count: with SWP_NOMOVE x and y carry no
  // meaning, with SWP_NOSIZE cx and cy carry none.
  UINT flags;
};

// ---- Classes, windows, messages ---------------------------------------------
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Extra bytes kept per window, starting at zero and reached through GetWindowLongW and
  // SetWindowLongW with offsets from 0. cbClsExtra is shared by the windows of the class instead.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // With a null brush the default WM_ERASEBKGND handling fills nothing, and the window has to
  // cover its whole client area when painting.
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
using PWNDCLASSW = WNDCLASSW*;

struct CREATESTRUCTW {
  // The last argument of CreateWindowExW, unchanged. A window procedure typically takes its object
  // pointer from here during WM_CREATE and keeps it with the window; messages that arrive before
  // then must cope without it.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // The order is reversed against the x, y, width, height of CreateWindowExW. Assign these by
  // name; a positional initializer in the usual order would swap position and size.
  int cy, cx, y, x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCTW = CREATESTRUCTW*;

struct MSG {
  // Null for a message posted to the thread rather than to a window. DispatchMessageW has no
  // procedure to call for it, so the loop must handle such a message itself.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // A 32-bit millisecond count that wraps after about 49.7 days. Compare two times by unsigned
  // subtraction, which stays right across the wrap, not with less-than.
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;
using PMSG = MSG*;

// The message stays in the queue, so a loop that peeks this way without later removing it finds
// the same message again.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

// ---- Buttons ----------------------------------------------------------------
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
// Values up to 0x000B form a numbered list, not independent bits. Mask with BS_TYPEMASK and
// compare: BS_GROUPBOX (7) contains the bits of BS_DEFPUSHBUTTON, BS_CHECKBOX and BS_RADIOBUTTON
// and would pass a bit test for each.
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_3STATE = 0x0005;
inline constexpr DWORD BS_AUTO3STATE = 0x0006;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
inline constexpr DWORD BS_TEXT = 0x0000;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
// Both bits of BS_LEFT and BS_RIGHT, as BS_VCENTER is both of BS_TOP and BS_BOTTOM. Compare the
// masked pair for equality to tell centred from left or right.
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;
inline constexpr DWORD BS_MULTILINE = 0x2000;
// Needed for a button to report BN_SETFOCUS, BN_KILLFOCUS and BN_DOUBLECLICKED to its parent;
// BN_CLICKED comes without it.
inline constexpr DWORD BS_NOTIFY = 0x4000;
inline constexpr DWORD BS_FLAT = 0x8000;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;

inline constexpr UINT BST_UNCHECKED = 0x0000;
inline constexpr UINT BST_CHECKED = 0x0001;
inline constexpr UINT BST_INDETERMINATE = 0x0002;
// BM_GETSTATE adds this bit and BST_FOCUS to the check state in the low two bits. A checked button
// with the focus gives 0x0009, so mask with 3 before comparing with BST_CHECKED.
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;

// Being zero, it leaves wParam of WM_COMMAND equal to the bare control identifier. Menu commands
// have a zero high word too; lParam, the control's handle or null, tells them apart.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_PAINT = 1;
inline constexpr WORD BN_HILITE = 2;
inline constexpr WORD BN_UNHILITE = 3;
inline constexpr WORD BN_DISABLE = 4;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;

// ---- Edits ------------------------------------------------------------------
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
// Filters typed characters but not pasted text, so the content still has to be checked when read,
// for example through the translated result of GetDlgItemInt.
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr UINT EM_GETSEL = 0x00B0;
// The range is start in wParam and end in lParam, the end excluded: 0 and -1 select the whole
// text, and equal values just place the caret.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_GETRECT = 0x00B2;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
// The first WORD of the buffer must hold its capacity in characters before the call. The copied
// line gets no terminating null, so the returned count is what marks its end.
inline constexpr UINT EM_GETLINE = 0x00C4;
// Limits what a person can enter. Text set by the program may be longer, so a reader must not size
// its buffer from this limit alone.
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
// Also sent when the program sets the text of a single-line edit. A handler that writes back to
// the same control therefore re-enters itself and needs a guard.
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_ERRSPACE = 0x0500;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD EN_HSCROLL = 0x0601;
inline constexpr WORD EN_VSCROLL = 0x0602;

// ---- Statics ----------------------------------------------------------------
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
// The low values are numbered types: 3 has the bits of both SS_CENTER and SS_RIGHT. Compare the
// type part as a whole instead of testing single bits.
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_BITMAP = 0x000E;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
// Without it a static control does not send STN_CLICKED.
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;

// Returns the image that was set before. The control's owner keeps responsibility for both
// bitmaps, so the returned one has to be deleted if nothing else uses it.
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr WORD STN_CLICKED = 0;

// ---- Combo boxes ------------------------------------------------------------
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
// Numbered with the two styles above: 3 is also CBS_SIMPLE | CBS_DROPDOWN, so mask the low two
// bits and compare. This kind has no edit field, which leaves the edit messages and CBN_EDITCHANGE
// without effect.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_OEMCONVERT = 0x0080;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;
inline constexpr DWORD CBS_UPPERCASE = 0x2000;
inline constexpr DWORD CBS_LOWERCASE = 0x4000;

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
// With CBS_SORT the new string goes to its sorted place, so use the returned index for
// CB_SETITEMDATA rather than assuming the end. CB_INSERTSTRING ignores the sorting.
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
// Counts characters without the terminating null; the buffer for CB_GETLBTEXT needs one more,
// which takes no size argument and cannot limit its copy.
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
// Sends no CBN_SELCHANGE, so dependent state must be updated by the caller. Index -1 clears the
// selection and returns CB_ERR even though it worked.
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
// An error is reported as CB_ERR (-1), which looks the same as an item whose stored data is -1.
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_SETEXTENDEDUI = 0x0155;
inline constexpr UINT CB_GETEXTENDEDUI = 0x0156;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
// Matches the whole string, where CB_FINDSTRING accepts a prefix. The search starts after the
// index in wParam and wraps round, so -1 begins with the first item.
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr UINT CB_GETTOPINDEX = 0x015B;
inline constexpr UINT CB_SETTOPINDEX = 0x015C;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
inline constexpr UINT CB_INITSTORAGE = 0x0161;

inline constexpr LRESULT CB_OKAY = 0;
// Index 0 is a valid result and equals CB_OKAY, so test for negative values instead of treating
// zero as failure.
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

// The cast gives 0xFFFF, matching the unsigned high word of wParam. A comparison of that word with
// plain -1 would fail after promotion to int. The list box counterpart is -2, that is 0xFFFE.
inline constexpr WORD CBN_ERRSPACE = static_cast<WORD>(-1);
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

// ---- List boxes -------------------------------------------------------------
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_USETABSTOPS = 0x0080;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_MULTICOLUMN = 0x0200;
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
inline constexpr DWORD LBS_NODATA = 0x2000;
inline constexpr DWORD LBS_NOSEL = 0x4000;
// Joins class bits with general window styles: 0x0001 | 0x0002 | 0x00200000 | 0x00800000 gives
// 0x00A00003. It includes sorting, so items do not stay in the order they were added.
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
// For multiple-selection lists, with the new state in wParam and the index in lParam (-1 for the
// whole list). LB_SETCURSEL serves single-selection lists and takes the index in wParam.
inline constexpr UINT LB_SETSEL = 0x0185;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_SELECTSTRING = 0x018C;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190;
inline constexpr UINT LB_GETSELITEMS = 0x0191;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SELITEMRANGE = 0x019B;
inline constexpr UINT LB_SETANCHORINDEX = 0x019C;
inline constexpr UINT LB_GETANCHORINDEX = 0x019D;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;
inline constexpr UINT LB_GETCARETINDEX = 0x019F;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr UINT LB_INITSTORAGE = 0x01A8;

inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// ---- Scroll bars ------------------------------------------------------------
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
// The window passed with this value is the scroll bar control itself, not its parent.
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

inline constexpr WORD SB_LINEUP = 0;
// Horizontal and vertical names share their numbers. Whether the code means up or left follows
// from the message, WM_VSCROLL or WM_HSCROLL.
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
// The position beside this code in wParam has 16 bits: 70000 arrives as 4464. For larger ranges
// read nTrackPos through GetScrollInfo with SIF_TRACKPOS.
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
// Ends a scrolling action and carries no movement; a handler that treats unknown codes as a step
// would scroll once too often.
inline constexpr WORD SB_ENDSCROLL = 8;

inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
// Comes to 0x0017. SIF_DISABLENOSCROLL is left out because it is a wish about appearance, not a
// field; add it separately to disable an unneeded bar instead of hiding it.
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  // Must be set to sizeof(SCROLLINFO) before both reading and writing; fMask then selects which of
  // the other fields take part.
  UINT cbSize;
  UINT fMask;
  int nMin;
  // The range includes this value: 100 lines are 0 to 99, not 0 to 100.
  int nMax;
  // The thumb's size, which also lowers the highest position to nMax - nPage + 1. With 0 to 99 and
  // a page of 10 that is 90, where the last ten lines fill the view.
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// ScrollWindowEx flags.
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;

// ---- Message boxes ----------------------------------------------------------
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
// A type is built from one choice per hexadecimal digit: buttons, icon, default button. MB_YESNO |
// MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124; masking with 0x000F gives back 4, MB_YESNO.
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Icons are numbered within this digit: MB_ICONEXCLAMATION (0x30) has the bits of both MB_ICONHAND
// and MB_ICONQUESTION, so mask and compare for equality.
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// ---- Metrics ----------------------------------------------------------------
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

inline constexpr UINT SPI_SETWORKAREA = 47;
inline constexpr UINT SPI_GETWORKAREA = 48;
inline constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
inline constexpr UINT SPIF_SENDCHANGE = 0x0002;

// ---- Painting ---------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  // The area to repaint, in client coordinates. Drawing outside the invalid region is clipped
  // away, so this rectangle can be used to skip work but not to reach further.
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

extern "C" {

// Classes. The standard controls ("button", "edit", "static", "combobox",
// "listbox", "scrollbar", the tab control) are registered by the platform.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
int GetClassNameW(HWND window, LPWSTR className, int maxCount);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// A copy of a bitmap (IMAGE_BITMAP) at its own size: cx and cy 0 or the
// bitmap's own, flags 0; anything else is refused (ERROR_INVALID_PARAMETER).
// The copy shares the pixels until either bitmap is drawn on.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

// Windows. A child window's menu argument is its control identifier.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND window);
// Answers for this moment. A handle value can be reused after its window is destroyed, so a stored
// handle may pass the test and name another window.
BOOL IsWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
// Gives the owner for an owned popup, so a non-null result does not prove that the window is a
// child.
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
LONG GetWindowLongW(HWND window, int index);
// Returns the previous value, so 0 can mean either failure or a previous 0; the last error,
// cleared beforehand, tells which.
LONG SetWindowLongW(HWND window, int index, LONG value);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// maxCount includes the terminating null, the returned count does not. With room for 10, at most 9
// characters come back and a longer text is cut.
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
int GetWindowTextLengthW(HWND window);

// A child is visible only when it and all its ancestors have WS_VISIBLE.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// The result describes the state before the call: nonzero when the window was disabled, whatever
// the new setting.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL GetWindowRect(HWND window, LPRECT rect);
// A RECT can be converted as two points by casting it and passing a count of 2; a count of 1 would
// move just its top left corner.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
HWND WindowFromPoint(POINT point);

// Messages. There is one queue per process, read by its UI thread.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure and returns its result before going on, so pointers to local data are
// valid arguments. The procedure may destroy windows or change state the caller relies on.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The return value says whether the call completed; the message's own result goes to *result,
// which is not meaningful after a zero return.
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            LPDWORD result);
// Returns before the message is handled. Data behind a pointer in wParam or lParam must stay alive
// until then, and a failed post leaves the caller to free it.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns -1 on an error, which counts as true. A loop should continue while the result is greater
// than 0, or it would dispatch an unfilled message.
BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Must come before DispatchMessageW in the loop: it posts WM_CHAR for a key press, and without it
// edits receive keys but no characters.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

// Dialogs, from a VtDialogTemplate (vt/dialog_template.h).
HWND CreateDialogIndirectParamW(HINSTANCE instance, const VtDialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
// Runs a modal loop until EndDialog. When the device is switched off (the
// idle hook of vt/person.h reports the end of the script) the loop ends
// without EndDialog: the dialog is destroyed and the result is -1.
int DialogBoxIndirectParamW(HINSTANCE instance, const VtDialogTemplate* dialogTemplate, HWND parent,
                            DLGPROC proc, LPARAM param);
// Marks the dialog as finished; the modal loop ends after the current handler returns, so code
// after this call still runs. Avoid -1 as a result, since the caller could not tell it from a
// switched-off device.
BOOL EndDialog(HWND dialog, int result);
// Calls the dialog procedure itself, so a DLGPROC that calls it for the same message recurses
// without end. It belongs in the window procedure of a private dialog class.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Truncates silently to maxCount - 1 characters, and 0 is also the result for an empty text.
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads leading blanks, an optional '-' when signed, decimal digits and
// trailing blanks; anything else, no digit or an overflow gives 0 and FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// Gives a BST_ value, not a yes or no: a three-state button can return BST_INDETERMINATE (2),
// which a plain nonzero test takes for checked.
UINT IsDlgButtonChecked(HWND dialog, int id);
// Clears the buttons from firstId to lastId and checks checkId, so the identifiers of one set must
// be consecutive with no other control's number between them.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// Converts dialog units to pixels by the dialog's font: a quarter of its average width across, an
// eighth of its height down. With a width of 8, 50 units across become 100 pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);

// Scroll bars: a window's own (SB_VERT, SB_HORZ) or a scroll bar control (SB_CTL).
// The position always stays inside the range; a person's drag moves only the
// track position, which otherwise follows the position.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// cbSize and fMask are inputs here too; fields not named in the mask are not filled in.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
// With SW_SCROLLCHILDREN the child windows move by (dx, dy). Returns 2 (a
// simple region) when something moved, 1 when nothing did, 0 on failure.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags);

// Message boxes are answered through vt/person.h.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Timers follow the device clock (virtual under a script).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
// A WM_TIMER already in the queue is not removed, so the handler must accept one late message.
BOOL KillTimer(HWND window, UINT_PTR id);

// Screen metrics from the device profile.
int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID data, UINT winIni);

// Painting.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
// Pairs with each BeginPaint, which marks the area as valid. A WM_PAINT handler that skips the
// pair leaves the area invalid and is sent the message again and again.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Balances GetDC and GetWindowDC. A context from BeginPaint goes back through EndPaint instead.
int ReleaseDC(HWND window, HDC dc);
// A null rectangle means the whole client area. Nothing is drawn yet: areas accumulate until the
// next WM_PAINT, so many calls can cost one repaint.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Sends WM_PAINT straight to the window procedure if an area is invalid and does nothing
// otherwise, so invalidate first.
BOOL UpdateWindow(HWND window);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);

// Activation, foreground and focus. SetForegroundWindow also accepts a handle
// with its lowest bit set (bring the application's windows forward).
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetCapture();
// Mouse messages go to this window until the capture is released or taken over, so each path out
// of a drag has to reach ReleaseCapture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();

// Rectangles.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
// Empty means right <= left or bottom <= top, so a rectangle with swapped edges counts as empty as
// well.
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
// Without an overlap dest becomes the empty rectangle and the result is 0. Rectangles that merely
// share an edge, such as 0 to 10 and 10 to 20, do not overlap.
BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
// An empty input is ignored rather than merged, so a running union can start from an empty
// rectangle without being pulled towards the origin.
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
// The left and top edges belong to the rectangle, the right and bottom do not: for 0 to 10, x = 0
// is inside and x = 10 is outside, so adjoining rectangles do not both claim a point.
BOOL PtInRect(const RECT* rect, POINT point);

}  // extern "C"

