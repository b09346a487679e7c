# Warnings for our own targets only; outside headers come in as SYSTEM.
function(pieceful_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast)
  # Only clang (the web build, the fuzz targets) sees unused private fields and constants; the
  # web build keeps its other warnings as warnings, but not these.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Werror=unused-private-field -Werror=unused-const-variable)
  endif()
  if(PIECEFUL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 reports std::string concatenation at -O3 as overlapping memcpy (its bug 105651).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()

if(PIECEFUL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# One library per folder, sources picked up from the folder.
function(pieceful_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  pieceful_pick_sources(sources)
  if(NOT sources)
    # A folder whose code has not arrived yet still gives a library to link.
    set(stub ${CMAKE_BINARY_DIR}/stub_${name}.cpp)
    file(WRITE ${stub} "")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  pieceful_target(${name})
endfunction()

# Where the browser differs, NAME_web.cpp takes the place of NAME.cpp in the web build (and a
# NAME_web.cpp alone is web-only); the desktop build leaves every *_web.cpp out. What such a pair
# does alike stays in NAME_shared.cpp, which both builds compile.
function(pieceful_pick_sources var)
  set(picked)
  foreach(f ${${var}})
    if(f MATCHES "_web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND picked ${f})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "_web.cpp" web ${f})
      if(NOT EMSCRIPTEN OR NOT EXISTS ${web})
        list(APPEND picked ${f})
      endif()
    endif()
  endforeach()
  set(${var} ${picked} PARENT_SCOPE)
endfunction()
