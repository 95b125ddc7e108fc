// A GDI file that draws with Qt although it is not one of GDI's edges: the check must refuse it.
#include "platform/gdi/records.h"

#include <QPainter>
