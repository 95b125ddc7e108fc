/*
 * Checks windows, messages, timers and the cursor against a backend with a virtual clock, using a
 * window procedure that records what it receives. A test acts through Win32 calls, pumps messages
 * up to a chosen time and compares the recorded texts in order. The backend, the record and the
 * hook called inside the procedure are shared by the whole suite. The fixture resets the record
 * and the hook, but the clock runs on from test to test, so expected times are counted from its
 * current value.
 */
#include "../support/fake_backend.h"

#include "platform/user/resources.h"
#include "platform/user/window_system.h"
#include "platform/win32.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Windows leaves the range from 0x8000 to applications, so no system message shares this number.
constexpr UINT WM_APP_TEST = 0x8001;

FakeBackend fake;
std::vector<std::string> received;
// What the procedure does inside a handler: for the slow-handler case.
std::function<void(UINT)> duringMessage;

std::string describe(UINT message) {
    switch (message) {
    case WM_NCCREATE:
        return "NCCREATE";
    case WM_CREATE:
        return "CREATE";
    case WM_DESTROY:
        return "DESTROY";
    case WM_NCDESTROY:
        return "NCDESTROY";
    case WM_PAINT:
        return "PAINT";
    case WM_TIMER:
        return "TIMER";
    case WM_ERASEBKGND:
        return "ERASE";
    case WM_APP_TEST:
        return "POSTED";
    case WM_MOUSEMOVE:
        return "MOVE";
    case WM_CLOSE:
        return "CLOSE";
    default:
        // A message without a text is not recorded, which keeps the expectations free of the
        // others that windows receive.
        return "";
    }
}

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::string text = describe(message);
    // The clock counts microseconds, so a tick at 30'000 is recorded as "TIMER 30".
    if (message == WM_TIMER)
        text += " " + std::to_string(fake.clock / 1000);
    // The low 16 bits hold x and the bits above them y: (7 << 16) | 6 reads "MOVE 6,7".
    if (message == WM_MOUSEMOVE)
        text += " " + std::to_string(lParam & 0xFFFF) + "," + std::to_string(lParam >> 16);
    if (!text.empty())
        received.push_back(text);
    // The hook runs after the recording, so one that moves the clock does not change the time
    // noted for the tick it handles.
    if (duringMessage)
        duringMessage(message);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint marks the window as painted; without it the paint message would come again
        // and again. It also sends the erase message, which is why "ERASE" follows "PAINT" in the
        // record.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    // Destroying any window of this class posts a quit, so a test that destroys one has to pump
    // that message away or expect it.
    if (message == WM_DESTROY)
        PostQuitMessage(7);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches every message that comes before the clock passes `until`; false on WM_QUIT.
bool pump(platform::Micros until) {
    // Messages that are ready need no waiting and are delivered even when `until` is the present
    // time. Only when the core would wait past this limit does the fake throw, which ends the
    // loop.
    fake.runUntil = until;
    try {
        MSG message;
        for (;;) {
            if (GetMessageA(&message, nullptr, 0, 0) == 0)
                return false;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    } catch (const NothingToWaitFor&) {
        return true;
    }
}

class WindowsAndQueue : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::setBackend(&fake);
        static platform::res::ModuleResources none;
        platform::res::setModule(&none);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = "TEST";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }
    void SetUp() override {
        duringMessage = nullptr;
        window = CreateWindowExA(0, "TEST", "test", WS_OVERLAPPEDWINDOW, 100, 50, 550, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        // Clearing comes last, so that a test starts with a painted window and an empty record.
        received.clear();
    }
    void TearDown() override {
        // The hook may refer to locals of the test that has just ended, and destroying the window
        // calls the procedure, so the hook must go first.
        duringMessage = nullptr;
        if (IsWindow(window))
            DestroyWindow(window);
        pump(fake.clock); // takes the quit message
    }
    HWND window = nullptr;
};

TEST_F(WindowsAndQueue, CreationAndDestructionSendTheirMessagesInsideTheCall) {
    received.clear();
    HWND other = CreateWindowExA(0, "TEST", "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(received, (std::vector<std::string>{"NCCREATE", "CREATE"}));
    received.clear();
    ShowWindow(other, SW_SHOW);
    UpdateWindow(other);
    EXPECT_EQ(received, (std::vector<std::string>{"PAINT", "ERASE"}));
    received.clear();
    UpdateWindow(other); // nothing left to paint
    EXPECT_TRUE(received.empty());
    DestroyWindow(other);
    EXPECT_EQ(received, (std::vector<std::string>{"DESTROY", "NCDESTROY"}));
    EXPECT_FALSE(IsWindow(other));
    pump(fake.clock);
}

TEST_F(WindowsAndQueue, PostedComeFirstThenPaintThenTimer) {
    SetTimer(window, 1, 10, nullptr);
    // The timer falls due before anything is pumped, so all three kinds are ready together. They
    // are set up in the reverse of the expected order, which shows that the order of delivery does
    // not come from the order of the calls.
    fake.clock += 10'000;
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, WM_APP_TEST, 0, 0);
    pump(fake.clock);
    EXPECT_EQ(received, (std::vector<std::string>{"POSTED", "PAINT",
                                                  "TIMER " + std::to_string(fake.clock / 1000)}));
    KillTimer(window, 1);
}

TEST_F(WindowsAndQueue, TimerKeepsItsPeriodAndDropsLateTicks) {
    platform::Micros start = fake.clock;
    SetTimer(window, 1, 30, nullptr);
    // The tick after 90 ms would be due at 120, past the limit of 95, so the pump stops there.
    pump(start + 95'000);
    auto ms = [&](int offset) { return "TIMER " + std::to_string((start / 1000) + offset); };
    EXPECT_EQ(received, (std::vector<std::string>{ms(30), ms(60), ms(90)}));

    // A handler that takes 100 ms: one tick follows at once, never a burst of the missed ones.
    received.clear();
    bool slow = true;
    duringMessage = [&](UINT message) {
        if (message == WM_TIMER && slow) {
            slow = false;
            fake.clock += 100'000;
        }
    };
    // The tick at 120 keeps its handler busy until 220, past the times 150, 180 and 210. One late
    // tick comes at 220, and the next 30 ms after it, at 250, not at 240 where the old rhythm
    // would put it. The one after, at 280, lies past the limit.
    pump(start + 255'000);
    EXPECT_EQ(received, (std::vector<std::string>{ms(120), ms(220), ms(250)}));
    KillTimer(window, 1);
}

TEST_F(WindowsAndQueue, QuitComesAfterThePostedMessages) {
    PostMessageA(window, WM_APP_TEST, 0, 0);
    // The quit is requested between two posts, yet both posted messages come out before it.
    PostQuitMessage(3);
    PostMessageA(window, WM_APP_TEST, 0, 0);
    // With no time left to run, an unexpected wait throws and fails the test instead of moving the
    // clock.
    fake.runUntil = fake.clock;
    MSG message;
    EXPECT_NE(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_NE(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(WindowsAndQueue, MouseMovesCoalesceAndDisabledWindowsGetNoInput) {
    platform::user::postInput(window, WM_MOUSEMOVE, 0, (5 << 16) | 4);
    // The first move is still waiting when this one arrives, so a single message with the newer
    // position is delivered.
    platform::user::postInput(window, WM_MOUSEMOVE, 0, (7 << 16) | 6);
    pump(fake.clock);
    EXPECT_EQ(received, (std::vector<std::string>{"MOVE 6,7"}));

    received.clear();
    EnableWindow(window, FALSE);
    platform::user::postInput(window, WM_MOUSEMOVE, 0, (1 << 16) | 1);
    pump(fake.clock);
    EXPECT_TRUE(received.empty());
    EnableWindow(window, TRUE);
}

TEST_F(WindowsAndQueue, CloseRequestDestroysThroughTheDefaultHandling) {
    platform::user::postClose(window);
    // False means that the quit message arrived: the default handling of the close destroys the
    // window, and the procedure posts the quit from its destroy message.
    EXPECT_FALSE(pump(fake.clock));
    EXPECT_EQ(received, (std::vector<std::string>{"CLOSE", "DESTROY", "NCDESTROY"}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowsAndQueue, FrameModelGivesTheClientAreaOfA96DpiWindow) {
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    // The edges are position plus size: 100 + 550 across and 50 + 600 down, both 650.
    EXPECT_EQ(outer.right, 650);
    EXPECT_EQ(outer.bottom, 650);
    // No menu on this window: frame 8 on each side, caption 23.
    EXPECT_EQ(client.right, 534);
    EXPECT_EQ(client.bottom, 600 - 8 - 23 - 8);
    POINT origin = platform::user::clientOrigin(window);
    EXPECT_EQ(origin.x, 108);
    EXPECT_EQ(origin.y, 50 + 8 + 23);
}

TEST_F(WindowsAndQueue, ShowCursorKeepsTheDisplayCounter) {
    // The counter starts at 0 and the cursor is hidden while it is negative, so two hides need two
    // shows. The test ends at 0 again, leaving the count as it found it.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_TRUE(fake.cursorHidden);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_TRUE(fake.cursorHidden);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_FALSE(fake.cursorHidden);
}

} // namespace

// A backend without a window system of its own reports no motion: the move comes from USER,
// also for a jump to where the pointer already is.
TEST_F(WindowsAndQueue, SetCursorPosSendsAMoveWhereThePointerLands) {
    POINT origin = platform::user::clientOrigin(window);
    for (int round = 0; round < 2; ++round) {
        received.clear();
        // The call takes screen coordinates and the message carries client ones: with the origin
        // at 108,81 the pointer goes to 120,115 and the move reads 12,34.
        SetCursorPos(origin.x + 12, origin.y + 34);
        pump(fake.clock);
        EXPECT_EQ(received, (std::vector<std::string>{"MOVE 12,34"})) << "round " << round;
    }
    POINT pointer{};
    EXPECT_TRUE(GetCursorPos(&pointer));
    EXPECT_EQ(pointer.x, origin.x + 12);
    EXPECT_EQ(pointer.y, origin.y + 34);

    received.clear();
    SetCursorPos(origin.x - 200, origin.y - 200); // outside every client area
    pump(fake.clock);
    EXPECT_TRUE(received.empty());
}

namespace {
void CALLBACK unusedTimerProc(HWND, UINT, UINT_PTR, DWORD) {}
} // namespace

TEST_F(WindowsAndQueue, OnlyWindowTimersWithoutAProcedureAreMade) {
    EXPECT_EQ(SetTimer(nullptr, 0, 30, nullptr), 0u);
    EXPECT_EQ(SetTimer(window, 1, 30, unusedTimerProc), 0u);
    // The kill fails because the refused call above left no timer 1 behind.
    EXPECT_FALSE(KillTimer(window, 1));
    EXPECT_EQ(SetTimer(window, 1, 30, nullptr), 1u);
    EXPECT_TRUE(KillTimer(window, 1));
}
