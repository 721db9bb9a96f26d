# Runs the desktop host on a script headless, as `make test` does:
#   -DHOST=... -DSCRIPT=... -DASSETS=... -DWORK=folder -DMODE=twice|fails
#   [-DSTATUS=n -DEXPECT=regex -DFORBID=regex]
# twice: two runs with the same seed must both end with status 0 and give
#        byte-identical traces and output, which matches EXPECT when given.
# fails: one run must end with STATUS and print a line matching EXPECT.
# FORBID: no run may print a line matching it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(play run)
  execute_process(
    COMMAND ${HOST} --headless --assets ${ASSETS} --script ${SCRIPT} --seed 42
            --trace ${WORK}/trace-${run}.txt --snapshot-dir ${WORK}/snapshots-${run}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(status ${status} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  file(WRITE ${WORK}/output-${run}.txt "${output}")
  message("${output}${errors}")
endfunction()

if(MODE STREQUAL "twice")
  foreach(run 1 2)
    play(${run})
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "run ${run} ended with status ${status}")
    endif()
  endforeach()
  foreach(kind trace output)
    file(READ ${WORK}/${kind}-1.txt first)
    file(READ ${WORK}/${kind}-2.txt second)
    if(NOT first STREQUAL second)
      message(FATAL_ERROR "the two runs gave different ${kind}s (${WORK})")
    endif()
  endforeach()
  file(READ ${WORK}/trace-1.txt trace)
  if(NOT trace MATCHES "scene ")
    message(FATAL_ERROR "the trace shows no scene")
  endif()
  if(DEFINED EXPECT AND NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "no line matches ${EXPECT}")
  endif()
  if(DEFINED FORBID AND output MATCHES "${FORBID}")
    message(FATAL_ERROR "a forbidden line: ${CMAKE_MATCH_0}")
  endif()
elseif(MODE STREQUAL "fails")
  play(1)
  if(NOT status EQUAL STATUS)
    message(FATAL_ERROR "status ${status}, expected ${STATUS}")
  endif()
  if(NOT output MATCHES "${EXPECT}")
    message(FATAL_ERROR "no line matches ${EXPECT}")
  endif()
else()
  message(FATAL_ERROR "MODE must be twice or fails")
endif()
