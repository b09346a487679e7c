# The built-in remote configuration: the values the game uses when no remote-configuration server
# is set. It carries no catalogue address, so the catalogue setting's own address is used.
set(remote_config_out ${PIECEFUL_RESOURCES}/remote_config.json)
add_custom_command(OUTPUT ${remote_config_out}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/remote_config/remote_config.json ${remote_config_out}
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/remote_config/remote_config.json
  VERBATIM)
add_custom_target(pf_remote_config DEPENDS ${remote_config_out})
add_dependencies(pieceful_resources pf_remote_config)
