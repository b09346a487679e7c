# UI art: every SVG of assets/ui rasterised at its own size, plus the manifest ui.json.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ui_src ${PROJECT_SOURCE_DIR}/assets/ui)
set(ui_out ${PIECEFUL_RESOURCES}/ui)
file(MAKE_DIRECTORY ${ui_out})
file(GLOB ui_svgs CONFIGURE_DEPENDS ${ui_src}/*.svg)
set(ui_pngs)
foreach(svg ${ui_svgs})
  get_filename_component(stem ${svg} NAME_WE)
  add_custom_command(OUTPUT ${ui_out}/${stem}.png
    COMMAND ${RSVG_CONVERT} --format=png --output=${ui_out}/${stem}.png ${svg}
    DEPENDS ${svg}
    VERBATIM)
  list(APPEND ui_pngs ${ui_out}/${stem}.png)
endforeach()
add_custom_command(OUTPUT ${ui_out}/ui.json
  COMMAND ${CMAKE_COMMAND} -E copy ${ui_src}/ui.json ${ui_out}/ui.json
  DEPENDS ${ui_src}/ui.json
  VERBATIM)
add_custom_target(pf_ui_art DEPENDS ${ui_pngs} ${ui_out}/ui.json)
add_dependencies(pieceful_resources pf_ui_art)
