// A GDI file including only GDI, core and the Win32 names: the layer check lets it pass.
#include "platform/core/trace.h"
#include "platform/gdi/records.h"
#include "platform/win32.h"
