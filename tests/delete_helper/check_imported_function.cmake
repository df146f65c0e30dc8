# Checks that a program imports the function from the library:
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<file> -DLIBRARY=kernel32.dll -DFUNCTION=<name>
#         -P check_imported_function.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed: ${status}")
endif()
string(TOLOWER "${LIBRARY}" library)
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
# A library's imports follow its "DLL Name" line, one function a line, up to
# the next blank line.
set(in_library FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "DLL Name: (.+)$")
        string(TOLOWER "${CMAKE_MATCH_1}" name)
        string(COMPARE EQUAL "${name}" "${library}" in_library)
    elseif(line STREQUAL "")
        set(in_library FALSE)
    elseif(in_library AND line MATCHES "[ \t]${FUNCTION}$")
        message(STATUS "${PROGRAM} imports ${FUNCTION} from ${LIBRARY}")
        return()
    endif()
endforeach()
message(FATAL_ERROR "${PROGRAM} does not import ${FUNCTION} from ${LIBRARY}")
