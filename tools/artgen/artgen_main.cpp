// Writes the game's pictures: the two sprites with their masks into the program's folder, and the
// icons for the resource script and the desktop entry into an icon folder.
#include "icon.h"
#include "icon_file.h"
#include "sprite_files.h"
#include "sprites.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_DIR ICON_DIR\n", argv[0]);
        return 2;
    }
    const QDir gameDir(QString::fromLocal8Bit(argv[1]));
    const QDir iconDir(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(gameDir.path()) || !QDir().mkpath(iconDir.path())) {
        std::fprintf(stderr, "cannot create the output folders\n");
        return 1;
    }
    const QImage largeIcon = artgen::drawLargeIcon();
    const QImage smallIcon = artgen::drawSmallIcon();
    // The game loads the 16-colour 32 × 32 and 16 × 16 images; Explorer and the taskbar also
    // take the larger full-colour ones.
    const QImage emblem = artgen::drawEmblem(256);
    using artgen::IconEncoding;
    const bool written =
        artgen::writeSpriteBitmaps(artgen::drawFigure(), gameDir.filePath("human.bmp"),
                                   gameDir.filePath("humanmask.bmp")) &&
        artgen::writeSpriteBitmaps(artgen::drawPiece(), gameDir.filePath("uran.bmp"),
                                   gameDir.filePath("uranmask.bmp")) &&
        artgen::writeIconFile(iconDir.filePath("polmekia.ico"),
                              {{largeIcon, IconEncoding::Vga16},
                               {smallIcon, IconEncoding::Vga16},
                               {artgen::drawEmblem(48), IconEncoding::Argb32},
                               {emblem, IconEncoding::Png}}) &&
        artgen::writeIconFile(iconDir.filePath("polmekia-small.ico"),
                              {{smallIcon, IconEncoding::Vga16}}) &&
        emblem.save(iconDir.filePath("polmekia.png"), "PNG");
    if (!written) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }
    return 0;
}
