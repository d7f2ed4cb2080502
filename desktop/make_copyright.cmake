# Writes the machine-readable copyright file of the packages (the Debian copyright format) from
# desktop/copyright.in, LICENSE and the sections of THIRD-PARTY-NOTICES, so that every licence of the
# embedded data is in the one file Debian keeps.
# cmake -DSOURCE_DIR=... -DOUTPUT=... -DYEAR=... -DHOMEPAGE=... -P make_copyright.cmake

# Text as the body of a field: each line indented by one space, an empty line as " .".
function(field_body text out)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REGEX REPLACE "^\n+" "" text "${text}")
  string(REPLACE "\t" "        " text "${text}")
  string(REGEX REPLACE "[ ]+\n" "\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n [ ]*\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n [ ]*\n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n [ ]*$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The part of THIRD-PARTY-NOTICES between the heading `from` and `to` ("" : to the end).
function(section notices from to out)
  string(FIND "${notices}" "\n${from}" begin)
  if(begin LESS 0)
    message(FATAL_ERROR "THIRD-PARTY-NOTICES has no section \"${from}\"")
  endif()
  string(SUBSTRING "${notices}" ${begin} -1 rest)
  if(to)
    string(FIND "${rest}" "\n${to}" end)
    string(SUBSTRING "${rest}" 0 ${end} rest)
  endif()
  # Without its heading and the heading's underline.
  string(REGEX REPLACE "^\n[^\n]*\n-+\n" "" rest "${rest}")
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE_DIR}/LICENSE license)
file(READ ${SOURCE_DIR}/THIRD-PARTY-NOTICES notices)
section("${notices}" "1. " "2. " dictionary)
section("${notices}" "2. " "3. " documents)
section("${notices}" "3. " "" linked)
field_body("${license}" VELTRIX_LICENSE_TEXT)
field_body("${dictionary}" VELTRIX_DICTIONARY_TEXT)
field_body("${documents}" VELTRIX_DOCUMENTS_TEXT)
field_body("${linked}" VELTRIX_LINKED_NOTE)
string(REGEX REPLACE "^ " " .\n " VELTRIX_LINKED_NOTE "${VELTRIX_LINKED_NOTE}")
set(VELTRIX_RELEASE_YEAR ${YEAR})
set(PROJECT_HOMEPAGE_URL ${HOMEPAGE})
configure_file(${SOURCE_DIR}/desktop/copyright.in ${OUTPUT} @ONLY)
