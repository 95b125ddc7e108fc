/*
 * Builds the Qt widgets of a dialog from its list of control descriptions. The font and background
 * colour are set on the client widget first, and the children take them from there unless they set
 * their own. Each description becomes a label or a push button placed at its pixel bounds, owned
 * by the client and entered under its id in the returned map. Clicks travel back through
 * user::postCommand with the dialog's handle and the button's id.
 */
#include "platform/qt/dialog_controls.h"

#include "platform/core/backend.h"
#include "platform/core/pixel.h"
#include "platform/core/win32_facts.h"
#include "platform/gdi/font_mapper.h"
#include "platform/qt/icons.h"
#include "platform/user/window_system.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace platform::desktop {

namespace {

// Statics paint their cell in the dialog's colour, over whatever lies beneath.
const QColor dialogFace(toPixel(systemColour(COLOR_3DFACE)));

// A static control shows "&x" as an underlined x, which a plain QLabel cannot; the prefix
// characters go and "&&" is one "&".
QString withoutPrefixes(const QString& text) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an ampersand is copied without being examined, so "&Save && quit"
        // becomes "Save & quit". An ampersand at the very end has nothing to mark and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

QWidget* iconStatic(const NativeControl& control, QWidget* client) {
    auto* label = new QLabel(client);
    // Without an icon name the label stays empty but still takes up its cell.
    if (!control.icon.empty())
        label->setPixmap(iconPixmap(control.icon, SM_CXICON));
    return label;
}

QWidget* textStatic(const NativeControl& control, QWidget* client) {
    QString text = QString::fromStdString(control.text);
    auto* label = new QLabel(control.prefixes ? withoutPrefixes(text) : text, client);
    // Left to detect the format itself, QLabel would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    using Align = NativeControl::Align;
    Qt::Alignment horizontal = control.align == Align::Center  ? Qt::AlignHCenter
                               : control.align == Align::Right ? Qt::AlignRight
                                                               : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* button(const NativeControl& control, HWND dialog, QWidget* client) {
    auto* push = new QPushButton(QString::fromStdString(control.text), client);
    // An auto-default button in a QDialog can become the default when it gets the focus; turning
    // this off leaves the choice to the control's own flag.
    push->setAutoDefault(false);
    push->setDefault(control.isDefault);
    WORD id = static_cast<WORD>(control.id);
    // The handle and id are captured by value because the control description may be gone when the
    // click comes.
    QObject::connect(push, &QPushButton::clicked,
                     [dialog, id] { user::postCommand(dialog, id, BN_CLICKED); });
    return push;
}

} // namespace

std::multimap<int, QWidget*> buildDialogControls(const NativeWindowParams& params,
                                                 QWidget* client) {
    // The raster "System" font has no counterpart here; the Japanese Gothic face stands in.
    QFont font(QString::fromLatin1(gdi::japaneseGothic));
    // Qt accepts only pixel sizes above zero, so a missing or negative size falls back to 16.
    font.setPixelSize(params.dialogFontPixels > 0 ? params.dialogFontPixels : 16);
    client->setFont(font);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, dialogFace);
    client->setPalette(palette);

    // A multimap keeps every control when several share one id.
    std::multimap<int, QWidget*> controls;
    for (const NativeControl& control : params.controls) {
        using Kind = NativeControl::Kind;
        QWidget* widget = control.kind == Kind::Icon   ? iconStatic(control, client)
                          : control.kind == Kind::Text ? textStatic(control, client)
                                                       : button(control, params.window, client);
        // Right and bottom lie one past the last pixel, so a left of 10 and a right of 90 give a
        // width of 80.
        const RECT& bounds = control.bounds;
        widget->setGeometry(bounds.left, bounds.top, bounds.right - bounds.left,
                            bounds.bottom - bounds.top);
        // Statics paint their cell in the dialog's colour.
        if (control.kind != Kind::Button)
            widget->setAutoFillBackground(true);
        // A child explicitly hidden here stays hidden when the dialog is shown; the others appear
        // along with it.
        widget->setVisible(control.visible);
        controls.emplace(control.id, widget);
    }
    return controls;
}

} // namespace platform::desktop
