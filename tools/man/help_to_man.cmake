# Writes a man page from the game's own --help text, so the page lists exactly the options the
# binary accepts. Run as:
#   cmake -DGAME=<binary> -DOUT=<page> -DVERSION=<x.y.z> -DDESCRIPTION=<file> -P help_to_man.cmake
# The help text is read loosely: a "usage:" line (and the lines indented under it) is the synopsis;
# lines indented like the first option line start an option, "-x,--long ARG   what it does"
# (two or more spaces before the text); deeper lines carry on the one above; anything else is
# prose. That covers both our hand-written usage and CLI11's layout. A first prose line before the
# usage that names the game ("Pieceful, a jigsaw game." or "Pieceful: ...") is the page's NAME line.
foreach(var GAME OUT VERSION DESCRIPTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "help_to_man: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${GAME} --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "help_to_man: `${GAME} --help` failed (${status}): ${errors}")
endif()
file(READ ${DESCRIPTION} description)

# troff escapes; brackets and semicolons are hidden from CMake's list handling until the end.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
# "-h,--help ARG" as bold option names and an italic argument.
function(roff_option usage out)
  string(REPLACE "," ", " usage "${usage}")
  string(REGEX REPLACE " +" ";" words "${usage}")
  set(result "")
  foreach(word ${words})
    roff("${word}" escaped)
    if(word MATCHES "^-[^ ]")
      string(REGEX REPLACE "^(.*[^,])(,?)$" "\\\\fB\\1\\\\fR\\2" escaped "${escaped}")
    else()
      set(escaped "\\fI${escaped}\\fR")
    endif()
    string(APPEND result " ${escaped}")
  endforeach()
  string(STRIP "${result}" result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "@SEMI@" help "${help}")
string(REPLACE "[" "@LB@" help "${help}")
string(REPLACE "]" "@RB@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(synopsis "")
set(options "")
set(prose "")
set(option_indent -1)
set(in_usage FALSE)
set(usage_indent 0)
set(seen_usage FALSE)
set(title "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" text)
  string(FIND "${line}" "${text}" indent)
  if(text STREQUAL "")
    set(in_usage FALSE)
    continue()
  endif()
  if(text MATCHES "^[Uu]sage: *[^ ]+ *(.*)$")
    set(in_usage TRUE)
    set(seen_usage TRUE)
    set(usage_indent ${indent})
    string(APPEND synopsis " ${CMAKE_MATCH_1}")
    continue()
  endif()
  if(in_usage AND indent GREATER usage_indent AND NOT text MATCHES "^-")
    string(APPEND synopsis " ${text}")
    continue()
  endif()
  set(in_usage FALSE)
  if(text MATCHES "^-" AND (option_indent EQUAL -1 OR indent EQUAL option_indent))
    set(option_indent ${indent})
    if(text MATCHES "^([^ ]+( [^ -][^ ]*)*)  +(.*)$")
      set(usage "${CMAKE_MATCH_1}")
      set(what "${CMAKE_MATCH_3}")
    else()
      set(usage "${text}")
      set(what "")
    endif()
    roff_option("${usage}" usage)
    roff("${what}" what)
    string(APPEND options "\n.TP\n${usage}\n${what}")
    continue()
  endif()
  if(option_indent GREATER -1 AND indent GREATER option_indent)
    roff("${text}" text)
    if(options MATCHES "\n$")  # the option's text starts on its own line
      string(APPEND options "${text}")
    else()
      string(APPEND options " ${text}")
    endif()
    continue()
  endif()
  if(text MATCHES ":$")  # a heading such as CLI11's "Options:"
    continue()
  endif()
  if(NOT seen_usage AND title STREQUAL "" AND prose STREQUAL "" AND text MATCHES "^[Pp]ieceful[,:] +(.+)$")
    string(REGEX REPLACE "\\.$" "" title "${CMAKE_MATCH_1}")
    continue()
  endif()
  roff("${text}" text)
  string(APPEND prose "${text}\n")
endforeach()
if(title STREQUAL "")
  set(title "a jigsaw picture-puzzle game")
endif()
roff("${title}" title)
string(STRIP "${options}" options)

string(STRIP "${synopsis}" synopsis)
roff("${synopsis}" synopsis)
set(page ".TH PIECEFUL 6 \"\" \"Pieceful ${VERSION}\" \"Games\"
.SH NAME
pieceful \\- ${title}
.SH SYNOPSIS
.B pieceful
${synopsis}
.SH DESCRIPTION
${description}")
if(NOT prose STREQUAL "")
  string(APPEND page ".PP\n${prose}")
endif()
string(APPEND page ".SH OPTIONS\n${options}\n")
string(APPEND page ".SH FILES
.TP
.I ~/.local/share/pieceful
progress, settings, the picture cache and the log (\\fB$XDG_DATA_HOME/pieceful\\fR when set)
.TP
.I /usr/share/pieceful
the game's pictures, sounds, tile shapes and the bundled catalogue (installed under another prefix
\\fIP\\fR: \\fIP\\fB/share/pieceful\\fR)
.SH ENVIRONMENT
.TP
.B PIECEFUL_RESOURCES
read the game's resources from this folder instead of the one beside the program
")
string(REGEX REPLACE "\n\n+" "\n" page "${page}")
string(REPLACE "@SEMI@" ";" page "${page}")
string(REPLACE "@LB@" "[" page "${page}")
string(REPLACE "@RB@" "]" page "${page}")
file(WRITE ${OUT} "${page}")
