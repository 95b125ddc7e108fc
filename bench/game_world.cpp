#include "bench/game_world.h"

#include "app/shell.h"
#include "platform/core/handles.h"
#include "platform/user/resources.h"
#include "platform/user/window_system.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The sprite cache trusts a decoded image only once its file is a little older than the read,
// so the copies keep the times of the originals, as the files of an installed game would.
void copyGameFiles(const fs::path& from, const fs::path& to) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (extension != ".bmp" && extension != ".wav" && extension != ".mid"))
            continue;
        fs::path copy = to / entry.path().filename();
        fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
        fs::last_write_time(copy, entry.last_write_time());
    }
    if (!fs::exists(to / "uran.bmp"))
        throw std::runtime_error("no game files in " + from.string() + " (build polmekia_data)");
}

const char aboutClass[] = "PolmekiaBenchAbout";

// The About box stands as a plain window here: its modal loop would not return to the
// benchmark, and its procedure only needs a window whose client area the canvas can show.
HWND createAboutWindow(HWND owner) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = aboutClass;
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, aboutClass, "about", WS_CAPTION | WS_SYSMENU, 150, 150, 460, 200,
                           owner, nullptr, nullptr, nullptr);
}

} // namespace

GameWorld::GameWorld(const fs::path& gameDir, platform::Backend& backend) {
    platform::setBackend(&backend);
    platform::res::setModule(&programResources);
    previousDir = fs::current_path();
    folder = fs::temp_directory_path() / ("polmekia-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    copyGameFiles(gameDir, folder);
    fs::current_path(folder);

    // What WinMain does before its loop.
    HINSTANCE instance = platform::programInstance();
    LoadStringA(instance, titleStringId, windowTitle, sizeof windowTitle);
    LoadStringA(instance, classNameStringId, windowClassName, sizeof windowClassName);
    registerMainClass(instance);
    if (createMainWindow(instance, SW_SHOWNORMAL) == 0)
        throw std::runtime_error("the main window was not created");
    main = platform::user::mainWindow();
    about = createAboutWindow(main);
    if (about == nullptr)
        throw std::runtime_error("the About window was not created");
    aboutDialogProc(about, WM_INITDIALOG, 0, 0);
}

GameWorld::~GameWorld() {
    DestroyWindow(about);
    DestroyWindow(main);
    fs::current_path(previousDir);
    std::error_code error;
    fs::remove_all(folder, error);
    platform::setBackend(nullptr);
}

void GameWorld::storeBestScore(int score) const {
    std::FILE* file = std::fopen("score.dat", "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write score.dat");
    std::fprintf(file, "%d\r\n", score);
    std::fclose(file);
}

int runWorldBenchmarks(int argc, char** argv, platform::Backend& backend,
                       const std::function<void(GameWorld&)>& registerAll) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    const char* gameDir = std::getenv("POLMEKIA_GAME_DIR");
    try {
        GameWorld world(gameDir != nullptr ? gameDir : POLMEKIA_GAME_DIR, backend);
        registerAll(world);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& error) {
        std::cerr << fs::path(argv[0]).filename().string() << ": " << error.what() << std::endl;
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
