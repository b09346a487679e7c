# The page: pieceful.js + .wasm + .worker.js, the start-up files packed into pieceful.data, the
# catalogue's pictures beside it for fetching, and web/index.html. All in build-web/site.
set(PIECEFUL_WEB_RESOURCES "${PROJECT_SOURCE_DIR}/build/resources" CACHE PATH
  "The desktop build's generated resources, packed into the page")
set(site ${CMAKE_BINARY_DIR}/site)  # build-web/site
file(MAKE_DIRECTORY ${site})
set(r ${PIECEFUL_WEB_RESOURCES})

add_executable(pieceful app/main.cpp)
target_link_libraries(pieceful PRIVATE pieceful_app)
pieceful_target(pieceful)
set_target_properties(pieceful PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} SUFFIX .js)

# The sounds go as OGG (a tenth of the WAV's bytes; the game takes an OGG where its WAV is missing),
# with a fixed stream serial so the same sound is the same bytes in every build.
find_program(PIECEFUL_OGGENC oggenc REQUIRED)
file(GLOB wav_sounds ${r}/sounds/*.wav)
set(ogg_dir ${CMAKE_BINARY_DIR}/web-sounds)
set(ogg_sounds)
foreach(wav ${wav_sounds})
  get_filename_component(name ${wav} NAME_WE)
  add_custom_command(OUTPUT ${ogg_dir}/${name}.ogg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ogg_dir}
    COMMAND ${PIECEFUL_OGGENC} --quiet --serial 1 -q 4 -o ${ogg_dir}/${name}.ogg ${wav}
    DEPENDS ${wav} VERBATIM)
  list(APPEND ogg_sounds ${ogg_dir}/${name}.ogg)
endforeach()
add_custom_target(pieceful_web_sounds DEPENDS ${ogg_sounds})
add_dependencies(pieceful pieceful_web_sounds)
set_property(TARGET pieceful APPEND PROPERTY LINK_DEPENDS ${ogg_sounds})

# What the splash and Home need; the catalogue's pictures and the tile shapes' sheets are fetched
# (web/pre.js puts the sheets in /resources once Home is shown), and so is the music. Comfortaa
# is bundled, so DejaVu, its stand-in, is not. SHELL: keeps CMake from merging the repeated options.
set(packed
  "SHELL:--preload-file ${r}@/resources"
  "SHELL:--exclude-file ${r}/catalogue/*_*"
  "SHELL:--exclude-file ${r}/music"
  "SHELL:--exclude-file ${r}/sounds"
  "SHELL:--preload-file ${ogg_dir}@/resources/sounds"
  "SHELL:--exclude-file ${r}/masks_*.alpha"
  "SHELL:--exclude-file ${r}/masks_*.png")
foreach(font comfortaa/Comfortaa-Regular.ttf comfortaa/Comfortaa-Bold.ttf)
  list(APPEND packed "SHELL:--preload-file /usr/share/fonts/truetype/${font}@/usr/share/fonts/truetype/${font}")
endforeach()

target_link_options(pieceful PRIVATE
  -pthread -sPTHREAD_POOL_SIZE=6 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_pieceful_script,_pieceful_flush,_pieceful_started
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS,addRunDependency,removeRunDependency
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/library.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pieceful_sdl_deps
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  ${packed})
set_property(TARGET pieceful APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js ${PROJECT_SOURCE_DIR}/web/index.html
  ${PROJECT_SOURCE_DIR}/web/library.js)

set(mask_sheets)
foreach(i 0 1 2 3 4)
  foreach(kind "" _overlay _shadows)
    list(APPEND mask_sheets ${r}/masks_${i}${kind}.alpha)
  endforeach()
endforeach()

# The music goes to a page as OGG, beside the sheets and outside the start-up download: the page
# fetches a track when it is first played (browser_audio_backend_web.cpp). A fixed stream serial
# keeps the same track the same bytes, so browsers' cached copies stay good.
set(music_tracks)
foreach(track main_music_1 main_music_2)
  set(ogg ${site}/resources/music/${track}.ogg)
  add_custom_command(OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/resources/music
    COMMAND ${PIECEFUL_OGGENC} --quiet --serial 1 -q 2 -o ${ogg} ${r}/music/${track}.wav
    DEPENDS ${r}/music/${track}.wav
    COMMENT "Encoding ${track} as OGG"
    VERBATIM)
  list(APPEND music_tracks ${ogg})
endforeach()
add_custom_target(pieceful_web_music ALL DEPENDS ${music_tracks})
add_dependencies(pieceful pieceful_web_music)

add_custom_command(TARGET pieceful POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${r}/ui/splash_art.png ${site}/splash_art.png
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${r}/catalogue ${site}/catalogue
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/resources
  COMMAND ${CMAKE_COMMAND} -E copy ${mask_sheets} ${site}/resources
  COMMENT "Laying out the page in ${site}")
