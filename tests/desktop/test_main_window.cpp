/*
 * Exercises the main window in both directions: Qt events and widget changes must come out as
 * Win32 messages in received, and Win32 calls must show in the Qt widgets. A typical test clears
 * the record, triggers something through Qt, pumps until the expected message arrives and compares
 * its parameters. The pumping matters because recordingProc sees posted messages only when they
 * are dispatched.
 */
#include "desktop_fixture.h"

#include "platform/core/win32_facts.h"
#include "platform/gdi/qt_image.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_system.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

using namespace desktop_test;
using platform::makeLParam;

namespace {

class MainWindow : public DesktopTest {};

// The same point serves as local and global position, so tests give client coordinates. The held
// buttons describe the state after the event: a left press includes the left button, its release
// does not.
QMouseEvent mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    return QMouseEvent(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
}

TEST_F(MainWindow, ClientAreaHasTheSizeUserComputedAndTracksItsScreenPosition) {
    // The fixture asks for an outer size of 550 by 600; frame, caption and menu take 16 pixels of
    // the width and 59 of the height.
    EXPECT_EQ(native()->client()->size(), QSize(534, 541));
    QPoint shown = native()->client()->mapToGlobal(QPoint(0, 0));
    POINT origin = platform::user::clientOrigin(window);
    EXPECT_EQ(QPoint(origin.x, origin.y), shown);

    native()->move(native()->pos() + QPoint(30, 40));
    ASSERT_TRUE(pumpUntil([&] { return platform::user::clientOrigin(window).x == origin.x + 30; }));
    EXPECT_EQ(platform::user::clientOrigin(window).y, origin.y + 40);
    RECT outer;
    GetWindowRect(window, &outer);
    // The 8 is the left border, half of the 16 pixels by which the outer width exceeds the client
    // width.
    EXPECT_EQ(outer.left, origin.x + 30 - 8); // the frame USER reports stays its own
}

TEST_F(MainWindow, MenuBarShowsTheDecodedLabelsAndPostsTheChosenCommand) {
    QMenuBar* bar = native()->menuBar();
    ASSERT_NE(bar, nullptr);
    QList<QAction*> popups = bar->actions();
    ASSERT_EQ(popups.size(), 2);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    EXPECT_EQ(popups[1]->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    QList<QAction*> items = popups[1]->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A) ..."));

    // Triggering the action does not call the window procedure directly; the command waits in the
    // queue until the pump dispatches it.
    items[0]->trigger();
    ASSERT_TRUE(pumpUntil([] { return any(WM_COMMAND); }));
    EXPECT_EQ(only(WM_COMMAND)[0].wParam, 104u); // high word 0: from a menu
}

TEST_F(MainWindow, WindowIconComesFromTheClassIcon) {
    QIcon icon = native()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
}

TEST_F(MainWindow, ResizingShowsMoreOrLessOfTheSameDrawingAndTheWindowColourBeyond) {
    // What the game's paint does: a fixed area of its canvas, whatever the client size.
    onPaint = [](HWND painted) {
        platform::gdi::SurfaceWrite written(*platform::user::clientSurface(painted));
        QImage image = platform::gdi::imageToDraw(written.anywhere());
        // The temporary painter ends with this statement, before the image and the surface write
        // it draws through are destroyed.
        QPainter(&image).fillRect(0, 0, 534, 541, Qt::blue);
    };
    struct Case {
        QSize client;
    } cases[] = {{{700, 650}}, {{300, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client.width());
        received.clear();
        // The difference is applied to the widget's outer size, so whatever surrounds the client
        // view keeps its extent. The first case grows by 166 by 109 from 534 by 541; the second
        // shrinks by 400 by 450 from there.
        QSize grow = c.client - native()->client()->size();
        native()->resize(native()->size() + grow);
        ASSERT_TRUE(pumpUntil([] { return any(WM_SIZE) && any(WM_PAINT); }));
        // A resize may report more than one size on the way, so the last message is the one
        // compared.
        EXPECT_EQ(only(WM_SIZE).back().lParam, makeLParam(c.client.width(), c.client.height()));
        pumpUntil([] { return false; }, 2); // lets Qt paint
        QImage shown = native()->client()->grab().toImage();
        ASSERT_EQ(shown.size(), c.client);
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::blue));
        // Blue covers x below 534 and y below 541, so 600 lies beyond it on either axis yet inside
        // the 700 by 650 client. In the smaller client even the last pixel, (299, 199), is still
        // blue.
        if (c.client.width() > 534) {
            EXPECT_EQ(shown.pixelColor(600, 5), QColor(Qt::white));
            EXPECT_EQ(shown.pixelColor(5, 600), QColor(Qt::white));
        } else {
            EXPECT_EQ(shown.pixelColor(c.client.width() - 1, c.client.height() - 1),
                      QColor(Qt::blue));
        }
    }
}

TEST_F(MainWindow, ScaledScreenEnlargesPixelsWithoutBlending) {
    platform::gdi::SurfaceWrite written(*platform::user::clientSurface(window));
    QImage image = platform::gdi::imageToDraw(written.anywhere());
    QImage* surface = &image;
    // Each pixel differs from its neighbours to the side and above, so any smoothing would produce
    // greys that match neither colour.
    for (int y = 0; y < surface->height(); ++y)
        for (int x = 0; x < surface->width(); ++x)
            surface->setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
    QImage doubled(534 * 2, 541 * 2, QImage::Format_RGB32);
    // With a ratio of 2, the view still renders at its logical 534 by 541 and each logical pixel
    // covers a 2 by 2 block. Device pixel (3, 0) must equal surface pixel (1, 0), which is white.
    doubled.setDevicePixelRatio(2);
    native()->client()->render(&doubled);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(doubled.pixel(x, y), surface->pixel(x / 2, y / 2)) << x << "," << y;
}

// The client spans x 0 to 533 and y 0 to 540, so (533, 540) is the last point reported; -3 and 534
// are dropped even with the button held. A double click arrives as a plain WM_LBUTTONDOWN, since
// the class is registered without CS_DBLCLKS, and the right button yields nothing.
TEST_F(MainWindow, PointerEventsBecomeClientMessages) {
    struct Case {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        UINT message; // 0: nothing reaches the window
        WPARAM keys;
    } cases[] = {
        {QEvent::MouseMove, {10, 20}, Qt::NoButton, {}, WM_MOUSEMOVE, 0},
        {QEvent::MouseButtonPress,
         {5, 6},
         Qt::LeftButton,
         Qt::LeftButton,
         WM_LBUTTONDOWN,
         MK_LBUTTON},
        {QEvent::MouseMove, {533, 540}, Qt::NoButton, Qt::LeftButton, WM_MOUSEMOVE, MK_LBUTTON},
        {QEvent::MouseButtonRelease, {7, 8}, Qt::LeftButton, {}, WM_LBUTTONUP, 0},
        {QEvent::MouseButtonDblClick,
         {7, 8},
         Qt::LeftButton,
         Qt::LeftButton,
         WM_LBUTTONDOWN,
         MK_LBUTTON},
        {QEvent::MouseButtonPress, {7, 8}, Qt::RightButton, Qt::RightButton, 0, 0},
        {QEvent::MouseMove, {-3, 4}, Qt::NoButton, Qt::LeftButton, 0, 0},
        {QEvent::MouseMove, {534, 0}, Qt::NoButton, Qt::LeftButton, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.at.x()));
        received.clear();
        QMouseEvent event = mouse(c.type, c.at, c.button, c.held);
        QApplication::sendEvent(native()->client(), &event);
        // For rows that expect silence, the two ticks are the time in which a stray message could
        // still show up.
        pumpUntil([] { return !received.empty(); }, 2);
        if (c.message == 0) {
            EXPECT_TRUE(received.empty());
            continue;
        }
        // Exactly one message: an extra move sent along with a press or release would fail here.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].message, c.message);
        EXPECT_EQ(received[0].wParam, c.keys);
        EXPECT_EQ(received[0].lParam, makeLParam(c.at.x(), c.at.y()));
    }
}

TEST_F(MainWindow, CursorWarpReturnsAsAMouseMoveEvenWhenThePointerIsThere) {
    POINT origin = platform::user::clientOrigin(window);
    // The second pass warps to the place where the pointer already is. The record is cleared
    // first, so that pass needs a WM_MOUSEMOVE of its own.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        received.clear();
        SetCursorPos(origin.x + 267, origin.y + 249);
        ASSERT_TRUE(pumpUntil([] { return any(WM_MOUSEMOVE); }));
        // The move carries client coordinates, the screen position minus the client origin.
        EXPECT_EQ(only(WM_MOUSEMOVE)[0].lParam, makeLParam(267, 249));
        POINT pointer;
        GetCursorPos(&pointer);
        EXPECT_EQ(pointer.x, origin.x + 267);
        EXPECT_EQ(pointer.y, origin.y + 249);
    }
}

// ShowCursor keeps a count and the cursor shows while it is zero or more. Here it goes 0, -1, -2,
// -1, 0, so the first TRUE changes nothing visible. Ending at 0 also keeps the hidden state from
// reaching later tests.
TEST_F(MainWindow, HiddenCursorIsBlankOverEveryWindowUntilShownAgain) {
    ShowCursor(FALSE);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    ShowCursor(FALSE);
    ShowCursor(TRUE); // still below zero
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    ShowCursor(TRUE);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// With Alt held, the key comes as the WM_SYS pair of messages, otherwise as WM_KEYDOWN and
// WM_CHAR. The event goes to the top-level widget, not to the client view that takes the mouse.
TEST_F(MainWindow, KeysArriveAsKeyMessagesWithTheirCharacters) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        UINT down, character;
        WPARAM virtualKey, code;
    } cases[] = {
        {Qt::Key_Question, Qt::AltModifier | Qt::ShiftModifier, "?", WM_SYSKEYDOWN, WM_SYSCHAR,
         0xBF, 63},
        {Qt::Key_Slash, Qt::AltModifier, "/", WM_SYSKEYDOWN, WM_SYSCHAR, 0xBF, 47},
        {Qt::Key_A, Qt::NoModifier, "a", WM_KEYDOWN, WM_CHAR, 0x41, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        received.clear();
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        QApplication::sendEvent(native(), &event);
        // Waiting for the character covers the key message too, as the key message comes first.
        ASSERT_TRUE(pumpUntil([&] { return any(c.character); }));
        ASSERT_EQ(only(c.down).size(), 1u);
        EXPECT_EQ(only(c.down)[0].wParam, c.virtualKey);
        EXPECT_EQ(only(c.character)[0].wParam, c.code);
    }
}

// Closing goes through USER: the Qt close is refused, WM_SYSCOMMAND SC_CLOSE reaches the
// procedure and DefWindowProcA destroys the window, and with it the widget.
TEST_F(MainWindow, CloseBoxAndAltF4CloseThroughTheWindowProcedure) {
    std::function<void(HWND)> closers[] = {
        [](HWND w) { backend().nativeWindow(w)->close(); },
        [](HWND w) {
            QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
            QApplication::sendEvent(backend().nativeWindow(w), &altF4);
        },
    };
    for (const auto& close : closers) {
        // The first closer destroyed the fixture's window, so the second needs a fresh one.
        // TearDown copes with the last being gone already.
        if (!IsWindow(window))
            SetUp();
        received.clear();
        close(window);
        // Still visible right after the close request, because the messages that destroy the
        // window have not been dispatched yet.
        EXPECT_TRUE(backend().nativeWindow(window)->isVisible());
        pumpUntil([&] { return !IsWindow(window); });
        EXPECT_TRUE(any(WM_CLOSE));
        EXPECT_TRUE(any(WM_DESTROY));
        EXPECT_EQ(backend().nativeWindow(window), nullptr);
        // The pump above stops as soon as the window is gone, with the quit message still queued.
        // Left there, it would cut short the pump inside the next SetUp.
        pumpUntil([] { return false; }); // takes the quit message
    }
}

} // namespace
