# The page's music: every MIDI file the game plays, synthesised on the host by the desktop's own
# code into the samples its music cache holds, then encoded as MP3, which every browser's
# decodeAudioData reads. FIDELITY.md says why this format and quality; bench/page-music-quality.sh
# measures them.
find_program(POLMEKIA_LAME lame REQUIRED)
set(POLMEKIA_MUSIC_QUALITY 2 CACHE STRING "LAME's variable bit rate quality (-V) for the page's music")
set(music_wav ${POLMEKIA_HOST_DIR}/tools/music/polmekia-music-wav)
set(POLMEKIA_MUSIC_DIR ${CMAKE_BINARY_DIR}/music)
set(POLMEKIA_PAGE_MUSIC_DIR ${CMAKE_BINARY_DIR}/page/music)
set(page_music "")
# Each song's rendering and its encoding, in turn: what the test of the encoding compares.
set(POLMEKIA_PAGE_MUSIC_PAIRS "")
foreach(file ${POLMEKIA_SOUND_FILES})
    if(NOT file MATCHES "^(.+)\\.mid$")
        continue()
    endif()
    set(rendering ${POLMEKIA_MUSIC_DIR}/${CMAKE_MATCH_1}.wav)
    set(encoded ${POLMEKIA_PAGE_MUSIC_DIR}/${CMAKE_MATCH_1}.mp3)
    # The host build makes the tool and the MIDI file; these sources say when the samples change.
    add_custom_command(
        OUTPUT ${rendering}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${POLMEKIA_MUSIC_DIR}
        COMMAND ${music_wav} ${POLMEKIA_HOST_DATA_DIR}/${file} ${rendering}
        DEPENDS polmekia_host_data ${CMAKE_SOURCE_DIR}/tools/music/music_wav_main.cpp
            ${CMAKE_SOURCE_DIR}/platform/winmm/synthesiser.cpp ${CMAKE_SOURCE_DIR}/tools/soundgen/tune.cpp
        COMMENT "Synthesising ${file}"
        VERBATIM)
    add_custom_command(
        OUTPUT ${encoded}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${POLMEKIA_PAGE_MUSIC_DIR}
        COMMAND ${POLMEKIA_LAME} --silent --noreplaygain -V ${POLMEKIA_MUSIC_QUALITY} ${rendering}
            ${encoded}
        DEPENDS ${rendering}
        COMMENT "Encoding ${file} for the page"
        VERBATIM)
    list(APPEND page_music ${encoded})
    list(APPEND POLMEKIA_PAGE_MUSIC_PAIRS ${rendering} ${encoded})
endforeach()
add_custom_target(polmekia_page_music ALL DEPENDS ${page_music})
