# Include roots keep each library to the folders below it; a path that climbs out of a folder
# ("../menu/...") or names src/ would walk around them. None may appear in the sources.
#   -DSOURCE_DIR=...
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(found "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(\\.\\./|src/)")
  foreach(line ${lines})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    string(APPEND found "  ${rel}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that step around the include roots:\n${found}")
endif()
