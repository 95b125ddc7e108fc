// On a screen of more device pixels to one, the client area shows the very frame a screen of one
// pixel to one shows, every pixel a square block: enlarged by the X server, never blurred.
#include "running_game.h"
#include "screens.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

QImage blocks(const QImage& frame, int ratio) {
    QImage enlarged(frame.size() * ratio, QImage::Format_RGB32);
    for (int y = 0; y < enlarged.height(); ++y)
        for (int x = 0; x < enlarged.width(); ++x)
            enlarged.setPixel(x, y, frame.pixel(x / ratio, y / ratio));
    return enlarged;
}

int differences(const QImage& shot, const QImage& expected) {
    if (shot.size() != expected.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            differing += (shot.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
    return differing;
}

// Shown by the X server at every ratio, with the pointer away from the button.
TEST(ScaledScreenTest, TheStillTitleIsTheOneOfOnePixelToOneInBlocks) {
    QImage frame;
    {
        RunningGame game;
        ASSERT_TRUE(game.failure().empty()) << game.failure();
        game.moveTo({20, 20});
        ASSERT_TRUE(game.waitForClient(titleStill, 30s)) << game.report("no still title");
        frame = game.lastShot().convertToFormat(QImage::Format_RGB32);
    }
    for (int ratio : {2, 3}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        QImage expected = blocks(frame, ratio);
        GameOptions options;
        options.environment = {"QT_SCALE_FACTOR=" + std::to_string(ratio)};
        options.clientArea = clientSize * ratio;
        options.screen = QSize(1280, 1024) * ratio;
        RunningGame game(options);
        ASSERT_TRUE(game.failure().empty()) << game.failure();
        game.moveTo(QPoint(20, 20) * ratio);
        int differing = -1;
        bool same = game.waitForClient(
            [&](const QImage& shot) { return (differing = differences(shot, expected)) == 0; },
            30s);
        EXPECT_TRUE(same) << game.report("the client area differs from the title at one pixel to "
                                         "one in " +
                                         std::to_string(differing) + " device pixels");
    }
}

} // namespace
} // namespace e2e
