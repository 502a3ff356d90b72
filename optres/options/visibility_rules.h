// Controls that only make sense while another control is checked are shown
// and hidden by the rule of that control. A rule looks only at the controls of
// the page it is given, as they are at that moment; controls the page does not
// have are ignored.
#pragma once
#include "vt/windows.h"

// Applies the rule of control; identifiers without a rule do nothing.
void ApplyVisibilityRule(HWND page, int control);

// Checks the check box, then applies its rule.
void CheckAndApplyRule(HWND page, int control);

