# Writes the version of the build into a header and a text file, at every build, and touches neither when
# the version is unchanged (so nothing is compiled again):
#   cmake -DBASE_VERSION=1.0.0 -DSOURCE_DIR=... -DGIT=git -DOUTPUT_DIR=... -P cmake/version.cmake
# The version is BASE_VERSION, the project's own. In a git checkout `git describe` adds to it, unless
# HEAD is tagged vBASE_VERSION and the work tree is clean: "1.0.0-4-g1a2b3c4" is 4 commits after the tag
# v1.0.0, "1.0.0-g1a2b3c4" a commit where no such tag exists, "-dirty" a work tree with changes. Outside a
# checkout (an unpacked source archive) the version is BASE_VERSION alone.
set(version ${BASE_VERSION})
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(
    COMMAND ${GIT} -C ${SOURCE_DIR} describe --tags --match v${BASE_VERSION} --abbrev=7 --dirty --always
    OUTPUT_VARIABLE described RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND described)
    string(LENGTH "v${BASE_VERSION}" tag_length)
    string(SUBSTRING "${described}" 0 ${tag_length} start)
    if(start STREQUAL "v${BASE_VERSION}")
      string(SUBSTRING "${described}" ${tag_length} -1 rest)
      set(version "${BASE_VERSION}${rest}")
    else()
      set(version "${BASE_VERSION}-g${described}")
    endif()
  endif()
endif()

file(MAKE_DIRECTORY ${OUTPUT_DIR})
# Written to a new file first and copied over the old one only when they differ: copy_if_different
# leaves the old file, and its time, alone otherwise.
file(WRITE ${OUTPUT_DIR}/zoocheck_version.h.new
     "// The version of this build, written by cmake/version.cmake.\n"
     "#define ZOOCHECK_VERSION \"${version}\"\n")
file(WRITE ${OUTPUT_DIR}/version.txt.new "${version}\n")
foreach(name zoocheck_version.h version.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT_DIR}/${name}.new ${OUTPUT_DIR}/${name})
  file(REMOVE ${OUTPUT_DIR}/${name}.new)
endforeach()
