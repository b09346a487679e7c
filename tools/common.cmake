# Codecs and helpers shared by the generators.
add_library(pf_tool_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/common/image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common/image_io.cpp)
target_include_directories(pf_tool_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/common)
target_link_libraries(pf_tool_support PUBLIC PkgConfig::PNG JPEG::JPEG nlohmann_json::nlohmann_json Threads::Threads)
pieceful_target(pf_tool_support)
