# The game's string literals are code page 932 bytes, as the narrow Win32 calls take them; the
# sources stay UTF-8. g++ converts them itself (-fexec-charset=CP932); clang cannot, so there
# the game is compiled from copies whose literals escape-literals has written as the bytes g++
# would emit. A test in the g++ build holds the two ways equal, object for object.
#
# Before this file: POLMEKIA_ESCAPE_LITERALS, the escape-literals command (a target, or a
# program built for the host), and POLMEKIA_ESCAPE_LITERALS_DEPENDS, what makes it.

set(POLMEKIA_ESCAPED_DIR ${CMAKE_BINARY_DIR}/cp932-sources)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(POLMEKIA_ESCAPE_GAME_SOURCES OFF)
else()
    set(POLMEKIA_ESCAPE_GAME_SOURCES ON)
endif()

# polmekia_escaped_copies(OUT_VAR FILE...): the escaped copy of each file of the game, at the
# same place under POLMEKIA_ESCAPED_DIR as the file under the source tree.
function(polmekia_escaped_copies out)
    set(copies)
    foreach(file ${ARGN})
        get_filename_component(source ${file} ABSOLUTE)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        set(copy ${POLMEKIA_ESCAPED_DIR}/${relative})
        get_filename_component(copy_dir ${copy} DIRECTORY)
        add_custom_command(
            OUTPUT ${copy}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${copy_dir}
            COMMAND ${POLMEKIA_ESCAPE_LITERALS} ${source} ${copy}
            DEPENDS ${source} ${POLMEKIA_ESCAPE_LITERALS_DEPENDS}
            COMMENT "Escaping the literals of ${relative}"
            VERBATIM)
        list(APPEND copies ${copy})
    endforeach()
    set(${out} ${copies} PARENT_SCOPE)
endfunction()

# The game's headers, escaped once for every library that includes them; the copies come before
# the source tree on the include path.
function(polmekia_escaped_headers target)
    file(GLOB headers CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/draw/*.h
        ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/sound/*.h)
    polmekia_escaped_copies(copies ${headers})
    add_custom_target(${target} DEPENDS ${copies})
endfunction()

# polmekia_game_sources(OUT_VAR SOURCE...): the sources a library of the game compiles.
function(polmekia_game_sources out)
    set(sources)
    foreach(file ${ARGN})
        get_filename_component(source ${file} ABSOLUTE)
        list(APPEND sources ${source})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY POLMEKIA_GAME_SOURCES ${sources})
    if(POLMEKIA_ESCAPE_GAME_SOURCES)
        polmekia_escaped_copies(copies ${sources})
        set(${out} ${copies} PARENT_SCOPE)
    else()
        set(${out} ${sources} PARENT_SCOPE)
    endif()
endfunction()

# polmekia_cp932_literals(TARGET): TARGET's literals become code page 932, by g++ or by the
# escaped copies; their headers come before the source tree's.
function(polmekia_cp932_literals target)
    if(POLMEKIA_ESCAPE_GAME_SOURCES)
        target_include_directories(${target} BEFORE PRIVATE ${POLMEKIA_ESCAPED_DIR})
        add_dependencies(${target} polmekia_escaped_game_headers)
    else()
        target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
    endif()
endfunction()

if(POLMEKIA_ESCAPE_GAME_SOURCES)
    polmekia_escaped_headers(polmekia_escaped_game_headers)
endif()
