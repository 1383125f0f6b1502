# Builds one layering probe and checks the outcome: a probe that must fail has to fail on its
# include (not on something else), and a probe that must build has to build.
#   -DBUILD_DIR=... -DTARGET=... -DHEADER=... -DEXPECT=fail|build
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(EXPECT STREQUAL "build")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} includes ${HEADER}, which its library may see, but did not build:\n${out}")
  endif()
  message(STATUS "${TARGET}: ${HEADER} is visible, as it should be")
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} includes ${HEADER} against the layering, and it built")
endif()
string(FIND "${out}" "${HEADER}: No such file or directory" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed to build, but not for want of ${HEADER}:\n${out}")
endif()
message(STATUS "${TARGET}: ${HEADER} is out of sight, as it should be")
