# polmekia_resources: the resource script compiled by rc-compile into a C++ source that defines
# programResources. The icons come from the image generator (target polmekia_images).
set(POLMEKIA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(POLMEKIA_RESOURCES_CPP ${CMAKE_BINARY_DIR}/generated/program_resources.cpp)

# The depfile names the icons the script embeds, so a new icon regenerates the source.
add_custom_command(
    OUTPUT ${POLMEKIA_RESOURCES_CPP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND rc-compile -I ${POLMEKIA_ICON_DIR} --depfile ${POLMEKIA_RESOURCES_CPP}.d
            -o ${POLMEKIA_RESOURCES_CPP} ${CMAKE_CURRENT_LIST_DIR}/polmekia.rc
    DEPENDS rc-compile ${CMAKE_CURRENT_LIST_DIR}/polmekia.rc
    DEPFILE ${POLMEKIA_RESOURCES_CPP}.d
    COMMENT "Compiling the resource script polmekia.rc"
    VERBATIM)

add_library(polmekia_resources OBJECT ${POLMEKIA_RESOURCES_CPP})
target_link_libraries(polmekia_resources PRIVATE polmekia_platform)
add_dependencies(polmekia_resources polmekia_images)
