# Jigsaw shapes of the five difficulties.
add_executable(pf_jigsaw_gen
  ${CMAKE_CURRENT_LIST_DIR}/jigsaw/jigsaw_cut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jigsaw/main.cpp)
target_link_libraries(pf_jigsaw_gen PRIVATE pf_tool_support)
pieceful_target(pf_jigsaw_gen)

set(jigsaw_outputs ${PIECEFUL_RESOURCES}/board_layout.json)
foreach(n RANGE 4)
  list(APPEND jigsaw_outputs ${PIECEFUL_RESOURCES}/tile_rects_${n}.json
    ${PIECEFUL_RESOURCES}/masks_${n}.png ${PIECEFUL_RESOURCES}/masks_${n}.alpha
    ${PIECEFUL_RESOURCES}/masks_${n}.json)
endforeach()
add_custom_command(OUTPUT ${jigsaw_outputs}
  COMMAND pf_jigsaw_gen ${PIECEFUL_RESOURCES}
  DEPENDS pf_jigsaw_gen
  COMMENT "Cutting the jigsaw shapes"
  VERBATIM)
add_custom_target(pf_jigsaw_shapes DEPENDS ${jigsaw_outputs})
add_dependencies(pieceful_resources pf_jigsaw_shapes)
