# The pictures, sounds and icons of a build for another machine (Windows, the browser) are made
# by our generators built for the host: the same command configures and builds the host's copy
# of this project in host/, only as far as its data files and the tools in
# POLMEKIA_HOST_TOOLS, and copies the files beside the program. The host needs what a Linux
# build needs (scripts/install-deps.sh).
include(ExternalProject)

set(POLMEKIA_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(POLMEKIA_HOST_DATA_DIR ${POLMEKIA_HOST_DIR}/bin)
set(POLMEKIA_ICON_DIR ${POLMEKIA_HOST_DIR}/icons)

# Under make the host's make shares the build's job slots. It remakes its build files only on
# the way to a target it knows, so it is asked to first: a tool added since the host was
# configured is then known.
if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(host_build "$(MAKE)" cmake_check_build_system
        COMMAND "$(MAKE)" polmekia_data ${POLMEKIA_HOST_TOOLS})
else()
    set(host_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target polmekia_data ${POLMEKIA_HOST_TOOLS})
endif()

ExternalProject_Add(polmekia_host_data
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${POLMEKIA_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLMEKIA_TESTS=OFF
    BUILD_COMMAND ${host_build}
    # The host build knows when a generator or its output changed; ask it every time.
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")

list(TRANSFORM POLMEKIA_DATA_FILES PREPEND ${POLMEKIA_HOST_DATA_DIR}/ OUTPUT_VARIABLE host_files)
add_custom_target(polmekia_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${host_files} ${POLMEKIA_GAME_DIR}
    DEPENDS polmekia_host_data
    COMMENT "Copying the data files the host made")
