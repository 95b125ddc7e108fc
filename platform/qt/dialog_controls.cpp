#include "platform/qt/dialog_controls.h"

#include "platform/core/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/win32_facts.h"
#include "platform/gdi/font_mapper.h"
#include "platform/gdi/pixels.h"
#include "platform/qt/icons.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <cstdlib>
#include <strings.h>

namespace platform::desktop {

namespace {

// Statics paint their cell in the dialog's colour, over whatever lies beneath.
const QColor dialogFace(gdi::toPixel(systemColour(COLOR_3DFACE)));

QString decoded(const std::string& cp932) {
    return QString::fromStdString(codepage::toUtf8(cp932));
}

// A static control shows "&x" as an underlined x, which a plain QLabel cannot; the prefix
// characters go and "&&" is one "&".
QString withoutPrefixes(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

QWidget* iconStatic(const res::DialogControl& control, QWidget* client) {
    auto* label = new QLabel(client);
    // The text names the icon resource; the control takes the icon's size, not its own.
    if (const res::Icon* icon = res::findIcon(static_cast<WORD>(std::atoi(control.text.c_str()))))
        label->setPixmap(iconPixmap(*icon, SM_CXICON));
    return label;
}

QWidget* textStatic(const res::DialogControl& control, QWidget* client) {
    QString text = decoded(control.text);
    auto* label = new QLabel((control.style & SS_NOPREFIX) ? text : withoutPrefixes(text), client);
    label->setTextFormat(Qt::PlainText);
    DWORD type = control.style & SS_TYPEMASK;
    Qt::Alignment horizontal = type == SS_CENTER  ? Qt::AlignHCenter
                               : type == SS_RIGHT ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* button(const res::DialogControl& control, HWND dialog, QWidget* client) {
    auto* push = new QPushButton(decoded(control.text), client);
    push->setAutoDefault(false);
    push->setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    WORD id = static_cast<WORD>(control.id);
    QObject::connect(push, &QPushButton::clicked,
                     [dialog, id] { user::postCommand(dialog, id, BN_CLICKED); });
    return push;
}

} // namespace

std::multimap<int, QWidget*> buildDialogControls(const NativeWindowParams& params,
                                                 QWidget* client) {
    // The raster "System" font has no counterpart here; the Japanese Gothic face stands in.
    QFont font(QString::fromLatin1(gdi::japaneseGothic));
    font.setPixelSize(params.dialogFontPixels > 0 ? params.dialogFontPixels : 16);
    client->setFont(font);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, dialogFace);
    client->setPalette(palette);

    std::multimap<int, QWidget*> controls;
    for (const auto& [control, bounds] : params.controls) {
        QWidget* widget = nullptr;
        bool isStatic = strcasecmp(control->className.c_str(), "Static") == 0;
        if (isStatic && (control->style & SS_TYPEMASK) == SS_ICON)
            widget = iconStatic(*control, client);
        else if (isStatic)
            widget = textStatic(*control, client);
        else if (strcasecmp(control->className.c_str(), "Button") == 0)
            widget = button(*control, params.window, client);
        if (widget == nullptr)
            continue; // XXX: only statics and push buttons are built
        widget->setGeometry(bounds.left, bounds.top, bounds.right - bounds.left,
                            bounds.bottom - bounds.top);
        if (isStatic)
            widget->setAutoFillBackground(true);
        widget->setVisible((control->style & WS_VISIBLE) != 0);
        controls.emplace(control->id, widget);
    }
    return controls;
}

} // namespace platform::desktop
