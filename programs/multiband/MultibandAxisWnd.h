// An axis window of the CLEAN view whose context menu only copies the picture (menu 10006).
#pragma once
#include <windows/AAxisWnd.h>

#include "res/resource.h"

class MultibandAxisWnd : public AAxisWnd {
public:
  MultibandAxisWnd() { menuId = IDR_MFS_AXIS_MENU; }
};
