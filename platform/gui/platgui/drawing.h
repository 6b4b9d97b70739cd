// Everything the suite's drawing code includes: handles and calls, object classes, device contexts, surfaces.
#pragma once
#include "platgui/CBitmap.h"
#include "platgui/CBrush.h"
#include "platgui/CDC.h"
#include "platgui/CFont.h"
#include "platgui/CGdiObject.h"
#include "platgui/CPalette.h"
#include "platgui/CPen.h"
#include "platgui/CRgn.h"
#include "platgui/Surface.h"
#include "platgui/gdi.h"
