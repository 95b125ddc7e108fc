/*
 * Opens the fixture's About dialog as a modal box and checks its layout, keyboard handling and
 * closing. A test stores its actions in onInit and calls run(), which blocks until the box ends;
 * boxProc runs onInit during WM_INITDIALOG and afterwards collects command ids in commands.
 * Whatever needs the live box must therefore happen in onInit or be queued from it. The value
 * given to EndDialog comes back from run().
 */
#include "desktop_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace desktop_test;

namespace {

// What the box's procedure should do besides recording: run inside WM_INITDIALOG.
std::function<void(HWND)> onInit;
std::vector<int> commands;
int guardTicks = 0;

INT_PTR CALLBACK boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // One test may open several boxes in turn, so each starts with a full allowance of ticks.
        guardTicks = 0;
        // While the box is modal, pumpUntil is not running and its limit does not apply, so the
        // box carries its own guard.
        SetTimer(dialog, guardTimer, 10, nullptr);
        if (onInit)
            onInit(dialog);
        // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab
        // stop; the Enter test checks for that.
        return TRUE;
    case WM_TIMER:
        // The 301st tick, after about three seconds, ends the box with a result that no test
        // expects, so a lost event becomes a failed comparison.
        if (++guardTicks > 300)
            EndDialog(dialog, -99); // what was asked for never came
        return FALSE;
    case WM_COMMAND:
        commands.push_back(LOWORD(wParam));
        // Only Cancel ends the box, so that a second OK would be seen.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

class DialogBox : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // onInit outlives a test, and the old one may hold references to locals of a test that has
        // ended.
        onInit = nullptr;
        commands.clear();
    }
    INT_PTR run() {
        return DialogBoxParamA(platform::programInstance(), MAKEINTRESOURCEA(dialogId), window,
                               boxProc, 0);
    }
};

QPushButton* okButton(HWND dialog) {
    return qobject_cast<QPushButton*>(backend().nativeWindow(dialog)->control(IDOK));
}

// The event queue takes ownership of the event, hence the plain new. Keys posted from onInit are
// delivered after it has returned.
void postKey(QWidget* to, int key, const char* text) {
    QApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
}

// Both axes scale by two here: the 230 by 75 box gives a 460 by 150 client area, and OK at (188,
// 55) sized 30 by 11 lands at (376, 110) sized 60 by 22. The icon is the exception: 20 units would
// make 40 pixels, but it takes the icon's 32.
TEST_F(DialogBox, ControlsArePlacedInPixelsFromDialogUnitsOverTheClientArea) {
    // A failed ASSERT leaves just this lambda and skips EndDialog below; the guard timer then
    // closes the box.
    onInit = [this](HWND dialog) {
        platform::desktop::NativeWindow* box = backend().nativeWindow(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        EXPECT_EQ(box->client()->size(), QSize(460, 150));
        EXPECT_FALSE(native()->isEnabled()); // the owner, while the box is open

        auto* icon = qobject_cast<QLabel*>(box->control(2));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->geometry(), QRect(32, 102, 32, 32)); // sized to the icon
        EXPECT_EQ(icon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));

        QList<QLabel*> texts;
        // The checks by index rely on the labels being found in the order the resource lists them.
        for (QLabel* label : box->client()->findChildren<QLabel*>())
            if (label != icon)
                texts.push_back(label);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0]->geometry(), QRect(98, 96, 238, 16));
        EXPECT_EQ(texts[0]->text(), QStringLiteral("ポルメキア Version 1.1"));
        EXPECT_EQ(texts[1]->text(), QStringLiteral("A&B x")); // prefixes without SS_NOPREFIX
        EXPECT_EQ(texts[0]->font().pixelSize(), 16);
        EXPECT_EQ(texts[0]->font().family(), QStringLiteral("IPAGothic"));

        QPushButton* ok = okButton(dialog);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->geometry(), QRect(376, 110, 60, 22));
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        EndDialog(dialog, 7);
    };
    EXPECT_EQ(run(), 7);
    EXPECT_TRUE(native()->isEnabled());
}

TEST_F(DialogBox, EnterOnTheFocusedButtonGivesOneCommandAndEscapeCancels) {
    bool focusOnOk = false;
    onInit = [&](HWND dialog) {
        QPushButton* ok = okButton(dialog);
        postKey(ok, Qt::Key_Return, "\r");
        postKey(ok, Qt::Key_Escape, "\x1b");
        // Focus is read from the event loop, once WM_INITDIALOG has returned and the dialog
        // manager has placed it. The handle is captured by value because the enclosing lambda is
        // finished by then.
        QTimer::singleShot(0, [&, dialog] {
            focusOnOk = backend().nativeWindow(dialog)->focusWidget() == okButton(dialog);
        });
    };
    EXPECT_EQ(run(), IDCANCEL);
    // A single IDOK shows that Enter does not count twice, once as a key and once through the
    // default button. IDOK leaves the box open, so Escape still finds it.
    EXPECT_EQ(commands, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_TRUE(focusOnOk); // the first tab stop
}

TEST_F(DialogBox, ButtonClickAndCloseBoxReachTheProcedureAsCommands) {
    struct Case {
        std::function<void(HWND)> act;
        std::vector<int> expected;
    } cases[] = {
        {[](HWND dialog) {
             okButton(dialog)->click();
             postKey(okButton(dialog), Qt::Key_Escape, "\x1b");
         },
         {IDOK, IDCANCEL}},
        {[](HWND dialog) { backend().nativeWindow(dialog)->close(); }, {IDCANCEL}},
    };
    for (const Case& c : cases) {
        commands.clear();
        // Capturing c by reference holds because run() does not return before the box is gone,
        // within the same loop pass.
        onInit = [&](HWND dialog) { QTimer::singleShot(0, [&, dialog] { c.act(dialog); }); };
        EXPECT_EQ(run(), IDCANCEL);
        EXPECT_EQ(commands, c.expected);
    }
}

} // namespace
