# polmekia_resources: the resource script compiled by rc-compile into a C++ source that defines
# programResources.
#
# Before this file: POLMEKIA_RC_COMPILE, the rc-compile command (a target, or a program built for
# the host), POLMEKIA_RC_COMPILE_DEPENDS, what makes it, POLMEKIA_ICON_DIR, where the image
# generator puts the icons, and POLMEKIA_ICONS_TARGET, the target that puts them there.
set(POLMEKIA_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/program_resources.cpp)

# The depfile names the icons the script embeds, so a new icon regenerates the source.
add_custom_command(
    OUTPUT ${POLMEKIA_RESOURCES_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${POLMEKIA_RC_COMPILE} -I ${POLMEKIA_ICON_DIR} --depfile ${POLMEKIA_RESOURCES_CPP}.d
            -o ${POLMEKIA_RESOURCES_CPP} ${CMAKE_CURRENT_LIST_DIR}/polmekia.rc
    DEPENDS ${POLMEKIA_RC_COMPILE_DEPENDS} ${CMAKE_CURRENT_LIST_DIR}/polmekia.rc
    DEPFILE ${POLMEKIA_RESOURCES_CPP}.d
    COMMENT "Compiling the resource script polmekia.rc"
    VERBATIM)

add_library(polmekia_resources OBJECT ${POLMEKIA_RESOURCES_CPP})
target_link_libraries(polmekia_resources PRIVATE polmekia_platform)
add_dependencies(polmekia_resources ${POLMEKIA_ICONS_TARGET})
