# What every package of the game says about itself, whatever its format.
set(CPACK_PACKAGE_NAME polmekia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Polmekia developers")
# A package's one-line synopsis is a phrase without an article.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "small arcade game with a Japanese interface: catch the falling uranium")
# Lines short enough for a Debian package's description; the metadata and the manual page join
# them again.
set(CPACK_PACKAGE_DESCRIPTION "A small single-player arcade game with a Japanese interface.
Uranium is falling from the sky; steer the worker with the bucket left and
right along the bottom of the window with the mouse and catch the pieces,
10 points each. Every piece you miss raises the green pile; the ninth miss
sets off the explosion, and the game is over. Your best score is kept.")
