# The program for the browser and the page around it. build/web/page/ holds what a static server
# serves: index.html with its style and scripts, polmekia.js and polmekia.wasm, and
# polmekia.data, the game's files, preloaded into /data and linked into the program's folder.
set(POLMEKIA_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(page_source ${CMAKE_SOURCE_DIR}/platform/web)

add_executable(polmekia platform/web/web_main.cpp)
target_link_libraries(polmekia PRIVATE polmekia_resources polmekia_web polmekia_game)
# .js, not .html: Emscripten's page at -O2 breaks, and the page is our own.
set_target_properties(polmekia PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${POLMEKIA_PAGE_DIR} SUFFIX .js)
add_dependencies(polmekia polmekia_data)

set(preloads "")
set(data_paths "")
foreach(file ${POLMEKIA_DATA_FILES})
    list(APPEND preloads "SHELL:--preload-file ${POLMEKIA_GAME_DIR}/${file}@/data/${file}")
    list(APPEND data_paths ${POLMEKIA_GAME_DIR}/${file})
endforeach()
target_link_options(polmekia PRIVATE
    -O2
    # The message loop sleeps in page_wait while the browser runs: what can reach it is made able
    # to unwind and resume. Window procedures are called through pointers, so every indirect
    # call counts as one that may sleep; the code that only draws, plays, converts or formats
    # never waits (never_waits.txt), and is left as it is: a quarter of the size.
    -sASYNCIFY
    -sASYNCIFY_IMPORTS=page_wait
    -sASYNCIFY_REMOVE=@${page_source}/never_waits.txt
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web
    # The page starts the program from its start button and hands it input (page_input.cpp).
    -sEXPORTED_RUNTIME_METHODS=callMain,ccall
    -sEXPORTED_FUNCTIONS=_main,_web_pointer_at,_web_pointer_by,_web_left_button,_web_pointer_area,_web_key,_web_menu_command,_web_button_clicked,_web_close
    -lidbfs.js
    "SHELL:--js-library ${page_source}/page_library.js"
    "SHELL:--pre-js ${page_source}/storage.js"
    ${preloads})
set_property(TARGET polmekia APPEND PROPERTY LINK_DEPENDS ${page_source}/page_library.js
    ${page_source}/storage.js ${page_source}/never_waits.txt ${data_paths})

# The page's own files, beside the program.
set(page_files index.html page.css page.js menu_bar.js pointer.js display_scale.js)
list(TRANSFORM page_files PREPEND ${page_source}/ OUTPUT_VARIABLE page_paths)
add_custom_target(polmekia_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${POLMEKIA_PAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_paths} ${POLMEKIA_PAGE_DIR}
    DEPENDS ${page_paths}
    COMMENT "Copying the page's files")
add_dependencies(polmekia polmekia_page)
