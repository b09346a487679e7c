# Demo catalogue: real photographs from mate-backgrounds plus generated art, read from the build
# tree through file:// (any static web server can serve the same folder unchanged).
add_executable(pf_catalogue_gen
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/art_painter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/picture_fitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue/main.cpp)
target_include_directories(pf_catalogue_gen PRIVATE ${CMAKE_CURRENT_LIST_DIR}/common)
target_link_libraries(pf_catalogue_gen PRIVATE pf_tool_support)
pieceful_target(pf_catalogue_gen)

set(PIECEFUL_PHOTO_ROOT /usr/share/backgrounds/mate CACHE PATH "Where the mate-backgrounds photographs live")
set(catalogue_plan ${PROJECT_SOURCE_DIR}/assets/catalogue/demo_catalogue.json)
set(catalogue_dir ${PIECEFUL_RESOURCES}/catalogue)
file(GLOB catalogue_sources ${PIECEFUL_PHOTO_ROOT}/nature/*.jpg ${PIECEFUL_PHOTO_ROOT}/abstract/*.jpg)
add_custom_command(OUTPUT ${catalogue_dir}/puzzle/icons/v4 ${catalogue_dir}/CREDITS.md
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${catalogue_dir}
  COMMAND pf_catalogue_gen ${catalogue_plan} ${PIECEFUL_PHOTO_ROOT} ${catalogue_dir} ../..
  DEPENDS pf_catalogue_gen ${catalogue_plan} ${catalogue_sources}
  COMMENT "Making the demo catalogue"
  VERBATIM)
add_custom_target(pf_demo_catalogue DEPENDS ${catalogue_dir}/puzzle/icons/v4)
add_dependencies(pieceful_resources pf_demo_catalogue)
