// A dialog template's controls as child widgets of the dialog's client area.
#pragma once

#include "platform/win32.h"

#include <map>

class QWidget;

namespace platform {
struct NativeWindowParams;
}

namespace platform::desktop {

// Builds the template's controls on the client widget where USER placed them; clicking a
// button posts its id to the dialog. Returns the widgets by control id.
std::multimap<int, QWidget*> buildDialogControls(const NativeWindowParams& params, QWidget* client);

} // namespace platform::desktop
