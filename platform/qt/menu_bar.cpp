#include "platform/qt/menu_bar.h"

#include "platform/core/backend.h"
#include "platform/user/window_system.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QString>

namespace platform::desktop {

QMenuBar* buildMenuBar(const NativeMenu& menu, HWND window, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    // Keeps the bar inside the window on desktops that would move it to a global menu.
    bar->setNativeMenuBar(false);
    // A disabled window's menu bar is drawn as before and only takes no input: the owner of a
    // modal box is disabled while it is open, and Qt would grey its menu bar.
    QPalette palette = bar->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        auto colourRole = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Disabled, colourRole,
                         palette.brush(QPalette::Active, colourRole));
    }
    bar->setPalette(palette);
    // Qt reads "&" mnemonics and "&&" as Win32 does.
    for (const NativeMenu::Popup& popup : menu.popups) {
        QMenu* qmenu = bar->addMenu(QString::fromStdString(popup.label));
        for (const NativeMenu::Item& item : popup.items) {
            QAction* action = qmenu->addAction(QString::fromStdString(item.label));
            WORD command = item.command;
            QObject::connect(action, &QAction::triggered,
                             [window, command] { user::postCommand(window, command, 0); });
        }
    }
    return bar;
}

} // namespace platform::desktop
