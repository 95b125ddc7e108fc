# The build for the browser with Debian's Emscripten (the web preset). Emscripten's ports
# download at build time, so nothing here uses them: what the layer needs comes from our code.
# The programs the build runs (the table of code page 932, the literal escaper, the resource
# compiler, the data generators, the music's synthesis, the glyph atlas) are built for the host
# by data-from-host.cmake, with the desktop's replay, whose frames the browser tests hold the
# page's to.
set(POLMEKIA_HOST_TOOLS cp932-table escape-literals rc-compile glyph-atlas polmekia-replay
    polmekia-music-wav)
include(cmake/data-from-host.cmake)
set(POLMEKIA_CP932_TABLE ${POLMEKIA_HOST_DIR}/tools/codepage/cp932-table)
# The host build makes the tools; their sources say when what they wrote is out of date.
set(POLMEKIA_CP932_TABLE_DEPENDS polmekia_host_data
    ${CMAKE_SOURCE_DIR}/tools/codepage/cp932_table_main.cpp)
set(POLMEKIA_ESCAPE_LITERALS ${POLMEKIA_HOST_DIR}/tools/literals/escape-literals)
set(POLMEKIA_ESCAPE_LITERALS_DEPENDS polmekia_host_data
    ${CMAKE_SOURCE_DIR}/tools/literals/literal_escaper.cpp ${CMAKE_SOURCE_DIR}/platform/core/codepage.cpp)
set(POLMEKIA_RC_COMPILE ${POLMEKIA_HOST_DIR}/tools/rc/rc-compile)
file(GLOB rc_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/rc/*.cpp ${CMAKE_SOURCE_DIR}/tools/rc/*.h)
set(POLMEKIA_RC_COMPILE_DEPENDS polmekia_host_data ${rc_sources})
# The host's image generator draws the icons with the sprites.
set(POLMEKIA_ICONS_TARGET polmekia_data)
set(POLMEKIA_GLYPH_ATLAS ${POLMEKIA_HOST_DIR}/tools/glyphs/glyph-atlas)
set(POLMEKIA_GLYPH_ATLAS_DEPENDS polmekia_host_data ${CMAKE_SOURCE_DIR}/tools/glyphs/game_texts.cpp
    ${CMAKE_SOURCE_DIR}/tools/glyphs/glyph_atlas_main.cpp)

# wasm32 puts static data from address 1024, where a string literal would pass IS_INTRESOURCE
# as a resource number: the game's names of files and resources must sit above 64 KiB.
add_link_options(-sGLOBAL_BASE=65536)

add_subdirectory(platform)

include(cmake/page-music.cmake)
