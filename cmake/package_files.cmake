# Makes one of the files that the packages carry, at build time:
#
#   cmake -DKIND=manual -DINPUT=man/X.1 -DOUTPUT=X.1.gz -DVERSION=v [-DGZIP=gzip]
#       the page with the version after the product's name in .Os, compressed
#       as Debian's policy asks (gzip -9n) when OUTPUT ends in .gz
#   cmake -DKIND=text-manual -DINPUT=man/X.1 -DOUTPUT=X.txt -DVERSION=v -DMANDOC=mandoc
#       the same page rendered as plain text with CR LF line ends
#   cmake -DKIND=changelog -DINPUT=NEWS.md -DOUTPUT=changelog.gz -DVERSION=v
#         -DPACKAGE=name -DMAINTAINER="Name <address>" -DGZIP=gzip
#       a Debian change log of the released sections of NEWS.md
#   cmake -DKIND=crlf -DINPUT=file -DOUTPUT=file.txt
#       the file with CR LF line ends
#   cmake -P package_files.cmake
cmake_minimum_required(VERSION 3.21)

function(write_compressed path content)
  if(path MATCHES "\\.gz$")
    string(REGEX REPLACE "\\.gz$" "" plain "${path}")
    file(WRITE "${plain}" "${content}")
    # -n leaves the name and time out of the header, so that the same input
    # gives the same bytes.
    execute_process(COMMAND "${GZIP}" -9 -n -c "${plain}" OUTPUT_FILE "${path}"
                    RESULT_VARIABLE result)
    file(REMOVE "${plain}")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${GZIP} could not compress ${plain}")
    endif()
  else()
    file(WRITE "${path}" "${content}")
  endif()
endfunction()

function(with_crlf text out)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The page as installed: .Os gives the product and its version.
function(versioned_page out)
  file(READ "${INPUT}" page)
  string(REGEX REPLACE "\n\\.Os[^\n]*\n" "\n.Os Tarvelo ${VERSION}\n" versioned
         "${page}")
  if(versioned STREQUAL page AND NOT page MATCHES "\n\\.Os Tarvelo ${VERSION}\n")
    message(FATAL_ERROR "${INPUT} has no .Os line")
  endif()
  set(${out} "${versioned}" PARENT_SCOPE)
endfunction()

# Day of the week of a Gregorian date, as RFC 2822 names it.
function(weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR number
       "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${number} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Each "## VERSION (YYYY-MM-DD)" section of NEWS.md is one entry, its
# "- " items the entry's changes; "Unreleased" is in no package yet. The
# newest release must be the version being built.
function(changelog out)
  file(STRINGS "${INPUT}" lines)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(log "")
  set(entry "")
  set(trailer "")
  set(newest "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(entry)
        string(APPEND log "${entry}\n${trailer}\n")
      endif()
      set(entry "")
      if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9]+)-([0-9]+)-([0-9]+)\\)$")
        set(release ${CMAKE_MATCH_1})
        set(year ${CMAKE_MATCH_2})
        set(day_of_month ${CMAKE_MATCH_4})
        # Leading zeros would read as octal in math().
        string(REGEX REPLACE "^0" "" month "${CMAKE_MATCH_3}")
        string(REGEX REPLACE "^0" "" day "${day_of_month}")
        if(NOT newest)
          set(newest ${release})
        endif()
        weekday(${year} ${month} ${day} name)
        math(EXPR index "${month} - 1")
        list(GET months ${index} month_name)
        set(entry "${PACKAGE} (${release}) unstable; urgency=medium\n\n")
        set(trailer
            " -- ${MAINTAINER}  ${name}, ${day_of_month} ${month_name} ${year} 00:00:00 +0000\n")
      elseif(NOT line MATCHES "^## Unreleased$")
        message(FATAL_ERROR "${INPUT}: a section heading that is neither "
                            "\"## Unreleased\" nor \"## VERSION (YYYY-MM-DD)\": ${line}")
      endif()
    elseif(entry)
      if(line MATCHES "^- (.*)")
        string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
      elseif(line MATCHES "^  (.*)")
        string(APPEND entry "    ${CMAKE_MATCH_1}\n")
      elseif(NOT line STREQUAL "")
        string(APPEND entry "  ${line}\n")
      endif()
    endif()
  endforeach()
  if(entry)
    string(APPEND log "${entry}\n${trailer}")
  endif()
  if(NOT newest STREQUAL VERSION)
    message(FATAL_ERROR "${INPUT}: the newest release is \"${newest}\", the "
                        "project's version ${VERSION}: give ${VERSION} a section")
  endif()
  set(${out} "${log}" PARENT_SCOPE)
endfunction()

if(KIND STREQUAL "manual")
  versioned_page(page)
  write_compressed("${OUTPUT}" "${page}")
elseif(KIND STREQUAL "text-manual")
  versioned_page(page)
  get_filename_component(name "${OUTPUT}" NAME_WE)
  set(versioned "${OUTPUT}.1")
  file(WRITE "${versioned}" "${page}")
  execute_process(COMMAND "${MANDOC}" -Tascii "${versioned}"
                  OUTPUT_VARIABLE text RESULT_VARIABLE result)
  file(REMOVE "${versioned}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${MANDOC} could not render ${INPUT}")
  endif()
  # The terminal's overstrikes: "_" backspace X underlines, X backspace X is
  # bold. Plain text keeps the letter alone.
  string(ASCII 8 backspace)
  string(REPLACE "_${backspace}" "" text "${text}")
  string(REGEX REPLACE ".${backspace}" "" text "${text}")
  with_crlf("${text}" text)
  file(WRITE "${OUTPUT}" "${text}")
elseif(KIND STREQUAL "changelog")
  changelog(log)
  write_compressed("${OUTPUT}" "${log}")
elseif(KIND STREQUAL "crlf")
  file(READ "${INPUT}" text)
  with_crlf("${text}" text)
  file(WRITE "${OUTPUT}" "${text}")
else()
  message(FATAL_ERROR "KIND must be manual, text-manual, changelog or crlf")
endif()
