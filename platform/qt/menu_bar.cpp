#include "platform/qt/menu_bar.h"

#include "platform/core/codepage.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QString>

namespace platform::desktop {

namespace {

// Qt reads "&" mnemonics and "&&" as Win32 does.
QString label(const std::string& cp932) {
    return QString::fromStdString(codepage::toUtf8(cp932));
}

} // namespace

QMenuBar* buildMenuBar(const res::Menu& menu, HWND window, QWidget* parent) {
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
    for (const res::MenuPopup& popup : menu.popups) {
        QMenu* qmenu = bar->addMenu(label(popup.label));
        for (const res::MenuItem& item : popup.items) {
            QAction* action = qmenu->addAction(label(item.label));
            WORD command = item.command;
            QObject::connect(action, &QAction::triggered,
                             [window, command] { user::postCommand(window, command, 0); });
        }
    }
    return bar;
}

} // namespace platform::desktop
