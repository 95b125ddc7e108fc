# What every package of the game says about itself, whatever its format.
set(CPACK_PACKAGE_NAME polmekia)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Polmekia")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "A small arcade game with a Japanese interface: catch the falling uranium")
