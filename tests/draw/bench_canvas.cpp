// What the screens cost per tick: the canvas operations a play tick and a title tick make, and
// the copy to the window. The game's timer is 30 ms.
#include "draw/canvas.h"
#include "platform/core/codepage.h"
#include "platform/diagnostics.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Sprite files of the game's sizes, written once for the run.
struct Sprites {
    Sprites() {
        std::filesystem::path directory =
            std::filesystem::temp_directory_path() / ("canvas-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
        auto write = [&](const char* name, int width, int height, bool mask) {
            QImage image(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    bool inside =
                        (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) <
                        width * height / 4;
                    image.setPixel(x, y,
                                   mask ? (inside ? 0xFFFFFFFF : 0xFF000000)
                                        : (inside ? 0xFF20C020 : 0xFFFFFFFF));
                }
            std::string path = (directory / name).string();
            image.save(QString::fromStdString(path), "BMP");
            // Dated in the past, as files beside the program are: a file written moments ago is
            // read again on every load until its time settles.
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                       std::chrono::hours(1));
            return path;
        };
        uran = write("uran.bmp", 28, 33, false);
        uranMask = write("uranmask.bmp", 28, 33, true);
        human = write("human.bmp", 68, 59, false);
        humanMask = write("humanmask.bmp", 68, 59, true);
        root = directory;
    }
    ~Sprites() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    std::string uran, uranMask, human, humanMask;
};

const Sprites& sprites() {
    static const Sprites files;
    return files;
}

Canvas& benchCanvas() {
    static Canvas canvas;
    if (canvas.memoryDc == nullptr)
        canvas.create(nullptr, 1200, 800);
    return canvas;
}

// Twenty falling pieces, the figure, the pile, the explosion and the status line.
void playTick(benchmark::State& state) {
    Canvas& canvas = benchCanvas();
    const Sprites& files = sprites();
    std::string status = platform::codepage::fromUtf8("スコア 120  レベル3");
    for (auto _ : state) {
        canvas.clearBlack();
        for (int piece = 0; piece < 20; ++piece)
            canvas.drawMaskedSprite(nullptr, 20 + piece * 25, (piece * 37) % 500,
                                    files.uran.c_str(), files.uranMask.c_str(), 28, 33);
        canvas.drawMaskedSprite(nullptr, 200, 400, files.human.c_str(), files.humanMask.c_str(), 68,
                                59);
        canvas.setPen(1, 0, 255, 0);
        canvas.setBrush(0, 255, 0);
        canvas.drawRectangle({0, 500, 700, 700});
        canvas.setPen(1, 255, 255, 0);
        canvas.setBrush(255, 255, 0);
        canvas.drawEllipse({300 - 60, 450 - 60, 300 + 60, 450 + 60});
        canvas.setTextStyle(20, 255, 255, 255);
        canvas.drawText(10, 10, status.c_str());
    }
}
BENCHMARK(playTick)->Unit(benchmark::kMicrosecond);

// The densest title frame: 82 divisions each way, the name and the button.
void titleTick(benchmark::State& state) {
    Canvas& canvas = benchCanvas();
    std::string name = platform::codepage::fromUtf8("ポルメキア");
    std::string start = platform::codepage::fromUtf8("スタート");
    for (auto _ : state) {
        canvas.clearBlack();
        canvas.setPen(1, 0, 255, 0);
        canvas.drawGrid({-10, -10, 600, 600}, 82, 82);
        canvas.setTextStyle(40, 255, 255, 255);
        canvas.drawText(105, 100, name.c_str());
        canvas.setPen(1, 255, 255, 255);
        canvas.setBrush(255, 255, 0);
        canvas.drawRectangle({150, 400, 400, 480});
        canvas.setTextStyle(60, 0, 0, 0);
        canvas.drawText(170, 410, start.c_str());
    }
}
BENCHMARK(titleTick)->Unit(benchmark::kMicrosecond);

// The paint handler's copy of the whole canvas into a window-sized surface.
void presentCopy(benchmark::State& state) {
    Canvas& canvas = benchCanvas();
    HDC window = CreateCompatibleDC(nullptr);
    HBITMAP client = CreateCompatibleBitmap(window, 534, 541);
    SelectObject(window, client);
    for (auto _ : state)
        BitBlt(window, 0, 0, 1200, 800, canvas.memoryDc, 0, 0, SRCCOPY);
    DeleteDC(window);
    DeleteObject(client);
}
BENCHMARK(presentCopy)->Unit(benchmark::kMicrosecond);

// One sprite file load, unchanged on disk.
void loadSprite(benchmark::State& state) {
    const Sprites& files = sprites();
    for (auto _ : state) {
        HANDLE bitmap = LoadImageA(nullptr, files.uran.c_str(), IMAGE_BITMAP, 28, 33,
                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        benchmark::DoNotOptimize(bitmap);
        DeleteObject(bitmap);
    }
}
BENCHMARK(loadSprite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    platform::diag::initForTests();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
