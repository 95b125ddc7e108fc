# Fails when a file of a layer of platform/ includes a header of a layer it may not call.
#   cmake -DLAYER=gdi -DALLOWED="gdi|core|win32.h" -DFILES="a.cpp|a.h" [-DSTAMP=file] \
#         -P layer_includes.cmake
# ALLOWED names the folders (or files) under platform/ whose headers the files may include.
cmake_minimum_required(VERSION 3.16)
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
string(REPLACE "|" ";" FILES "${FILES}")
set(broken "")
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"platform/([^/\"]+).*$" "\\1" part "${line}")
        if(NOT part IN_LIST ALLOWED)
            string(APPEND broken "\n  ${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(broken)
    message(FATAL_ERROR "platform/${LAYER} may include only ${ALLOWED}; these include a layer "
                        "above it or beside it:${broken}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
