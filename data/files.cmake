# The files the game reads from its folder, by name: the generators write them, the build and
# the install copy them, the tests link them in. Every list of them is this one.
set(POLMEKIA_IMAGE_FILES human.bmp humanmask.bmp uran.bmp uranmask.bmp)
set(POLMEKIA_SOUND_FILES start.wav go.wav cap.wav bomb.wav bgm.mid)
set(POLMEKIA_DATA_FILES ${POLMEKIA_IMAGE_FILES} ${POLMEKIA_SOUND_FILES})
