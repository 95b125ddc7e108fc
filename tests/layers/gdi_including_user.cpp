// A GDI file reaching up into USER: the layer check must refuse it.
#include "platform/core/trace.h"
#include "platform/gdi/records.h"
#include "platform/user/window.h"
