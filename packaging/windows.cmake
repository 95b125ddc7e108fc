# The zip for players on Windows: one folder with the program, its pictures and sounds, a short
# text on how to play and the licence. The game finds its data files in its working directory,
# which is the program's folder when it is started from Explorer.
install(TARGETS polmekia RUNTIME DESTINATION .)
list(TRANSFORM POLMEKIA_DATA_FILES PREPEND ${POLMEKIA_GAME_DIR}/ OUTPUT_VARIABLE data_files)
install(FILES ${data_files} DESTINATION .)

# UTF-8 with CR LF, as Notepad opens it on the Windows versions the game runs on.
set(players_text ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(windows-readme.txt.in ${players_text} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${players_text} DESTINATION .)
set(licence ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} NEWLINE_STYLE CRLF)
install(FILES ${licence} DESTINATION .)

include(package-basics.cmake)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
