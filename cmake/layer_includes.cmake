# Fails when a file of a layer of platform/ includes a header of a layer it may not call, or,
# where the layer keeps Qt at its edges, when a file not at an edge includes a Qt header.
#   cmake -DLAYER=gdi -DALLOWED="gdi|core|win32.h" -DFILES="a.cpp|a.h" [-DQT_EDGES="b.cpp|b.h"] \
#         [-DSTAMP=file] -P layer_includes.cmake
# ALLOWED names the folders (or files) under platform/ whose headers the files may include;
# QT_EDGES, when given, the only files (by name) that may include Qt's.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
string(REPLACE "|" ";" FILES "${FILES}")
set(qtAtEdges OFF)
if(DEFINED QT_EDGES)
    set(qtAtEdges ON)
    string(REPLACE "|" ";" QT_EDGES "${QT_EDGES}")
endif()
set(broken "")
set(qtInside "")
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"platform/([^/\"]+).*$" "\\1" part "${line}")
        if(NOT part IN_LIST ALLOWED)
            string(APPEND broken "\n  ${file}: ${line}")
        endif()
    endforeach()
    get_filename_component(name "${file}" NAME)
    if(qtAtEdges AND NOT name IN_LIST QT_EDGES)
        file(STRINGS "${file}" qtIncludes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
        foreach(line IN LISTS qtIncludes)
            string(APPEND qtInside "\n  ${file}: ${line}")
        endforeach()
    endif()
endforeach()
if(broken)
    message(FATAL_ERROR "platform/${LAYER} may include only ${ALLOWED}; these include a layer "
                        "above it or beside it:${broken}")
endif()
if(qtInside)
    message(FATAL_ERROR "platform/${LAYER} keeps Qt to ${QT_EDGES}; these include it "
                        "elsewhere:${qtInside}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
