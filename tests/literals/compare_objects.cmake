# Each object g++ compiled with -fexec-charset=CP932 (CONVERTED) against the one it compiled
# from the escaped copy of the same source (ESCAPED), both without their debug sections, which
# name the file compiled.
foreach(list CONVERTED ESCAPED)
    foreach(object ${${list}})
        get_filename_component(name ${object} NAME)
        if(DEFINED ${list}_${name})
            message(FATAL_ERROR "two objects named ${name}: cannot pair them")
        endif()
        set(${list}_${name} ${object})
        list(APPEND ${list}_NAMES ${name})
    endforeach()
endforeach()
list(SORT CONVERTED_NAMES)
list(SORT ESCAPED_NAMES)
if(NOT CONVERTED_NAMES STREQUAL ESCAPED_NAMES)
    message(FATAL_ERROR "the objects differ in name:\n${CONVERTED_NAMES}\n${ESCAPED_NAMES}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(differing)
foreach(name ${CONVERTED_NAMES})
    foreach(list CONVERTED ESCAPED)
        execute_process(
            COMMAND ${OBJCOPY} --strip-debug ${${list}_${name}} ${SCRATCH}/${list}-${name}
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "objcopy failed on ${${list}_${name}}")
        endif()
    endforeach()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/CONVERTED-${name}
            ${SCRATCH}/ESCAPED-${name}
        RESULT_VARIABLE different)
    if(different)
        list(APPEND differing ${name})
    endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(differing)
    message(FATAL_ERROR "escaped sources compile to other bytes than g++'s conversion: ${differing}")
endif()
list(LENGTH CONVERTED_NAMES count)
message(STATUS "${count} objects equal")
