# What makes the game a desktop application: install rules for the binary and its resources, and
# the desktop entry, icons, AppStream metainfo and man page, made at build time.
# The paths bin/ and share/pieceful are fixed: the game looks for its resources at
# <its own folder>/../share/pieceful.
set(PIECEFUL_APP_ID io.github.pieceful.Pieceful)
set(desktop_src ${PROJECT_SOURCE_DIR}/assets/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${desktop_out})

configure_file(${desktop_src}/pieceful.desktop.in ${desktop_out}/${PIECEFUL_APP_ID}.desktop @ONLY)
configure_file(${desktop_src}/pieceful.metainfo.xml.in ${desktop_out}/${PIECEFUL_APP_ID}.metainfo.xml @ONLY)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_sizes 48 128 256)
set(desktop_files ${desktop_out}/pieceful.6)
foreach(size ${icon_sizes})
  set(png ${desktop_out}/icons/${size}x${size}/${PIECEFUL_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --format=png --width=${size} --height=${size} --output=${png} ${desktop_src}/pieceful.svg
    DEPENDS ${desktop_src}/pieceful.svg
    VERBATIM)
  list(APPEND desktop_files ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The man page comes from the built game's --help, so it always lists the options it accepts.
add_custom_command(OUTPUT ${desktop_out}/pieceful.6
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:pieceful> -DOUT=${desktop_out}/pieceful.6
          -DVERSION=${PROJECT_VERSION} -DDESCRIPTION=${PROJECT_SOURCE_DIR}/tools/man/description.roff
          -P ${PROJECT_SOURCE_DIR}/tools/man/help_to_man.cmake
  DEPENDS pieceful ${PROJECT_SOURCE_DIR}/tools/man/help_to_man.cmake ${PROJECT_SOURCE_DIR}/tools/man/description.roff
  COMMENT "Making the man page from pieceful --help"
  VERBATIM)
add_custom_target(pieceful_desktop ALL DEPENDS ${desktop_files})

install(TARGETS pieceful RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/ DESTINATION share/pieceful)
install(FILES ${desktop_out}/${PIECEFUL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop_out}/${PIECEFUL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${desktop_src}/pieceful.svg DESTINATION share/icons/hicolor/scalable/apps
  RENAME ${PIECEFUL_APP_ID}.svg)
install(FILES ${desktop_out}/pieceful.6 DESTINATION share/man/man6)
