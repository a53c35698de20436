// SPDX-License-Identifier: MIT
// Every toolkit declaration the module uses.
#pragma once

#include "host/toolkit/CKQButton.h"
#include "host/toolkit/CKQColor.h"
#include "host/toolkit/CKQConstraintLayoutMgr.h"
#include "host/toolkit/CKQControl.h"
#include "host/toolkit/CKQCursor.h"
#include "host/toolkit/CKQDC.h"
#include "host/toolkit/CKQDrawHelper.h"
#include "host/toolkit/CKQEvent.h"
#include "host/toolkit/CKQFont.h"
#include "host/toolkit/CKQFrame.h"
#include "host/toolkit/CKQIcon.h"
#include "host/toolkit/CKQListBox.h"
#include "host/toolkit/CKQMenu.h"
#include "host/toolkit/CKQPopupList.h"
#include "host/toolkit/CKQRouter.h"
#include "host/toolkit/CKQSystemInfo.h"
#include "host/toolkit/CKQWindow.h"
