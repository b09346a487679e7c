# Sound effects and music, synthesised.
add_executable(pf_sound_gen
  ${CMAKE_CURRENT_LIST_DIR}/sound/synth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/wav_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/main.cpp)
target_include_directories(pf_sound_gen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/common)
target_link_libraries(pf_sound_gen PRIVATE Threads::Threads)
pieceful_target(pf_sound_gen)

set(sound_outputs)
foreach(name button_default button_back piece_connect piece_connect2 piece_connect3 piece_out piece_in
        piece_connect_last piece_connect_pre_last)
  list(APPEND sound_outputs ${PIECEFUL_RESOURCES}/sounds/${name}.wav)
endforeach()
list(APPEND sound_outputs ${PIECEFUL_RESOURCES}/music/main_music_1.wav ${PIECEFUL_RESOURCES}/music/main_music_2.wav)
file(MAKE_DIRECTORY ${PIECEFUL_RESOURCES}/sounds ${PIECEFUL_RESOURCES}/music)
add_custom_command(OUTPUT ${sound_outputs}
  COMMAND pf_sound_gen ${PIECEFUL_RESOURCES}/sounds ${PIECEFUL_RESOURCES}/music
  DEPENDS pf_sound_gen
  COMMENT "Synthesising sounds and music"
  VERBATIM)
add_custom_target(pf_sounds DEPENDS ${sound_outputs})
add_dependencies(pieceful_resources pf_sounds)
