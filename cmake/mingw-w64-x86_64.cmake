# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The executables are linked statically (libgcc, libstdc++, winpthread, zlib), so that they run on a bare
# Windows with nothing but its own system DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOOCHECK_MINGW_TRIPLE x86_64-w64-mingw32)
set(ZOOCHECK_MINGW_ROOT /usr/${ZOOCHECK_MINGW_TRIPLE})

# The posix-threads variant: the win32 one of this GCC has no std::thread or std::mutex.
find_program(CMAKE_CXX_COMPILER NAMES ${ZOOCHECK_MINGW_TRIPLE}-g++-posix ${ZOOCHECK_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ZOOCHECK_MINGW_TRIPLE}-gcc-posix ${ZOOCHECK_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZOOCHECK_MINGW_TRIPLE}-windres REQUIRED)

# Libraries and headers come from the mingw root only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH ${ZOOCHECK_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib from libz.a, not from the import library of zlib1.dll (which a bare Windows lacks).
set(ZLIB_USE_STATIC_LIBS ON)

# Linked without symbols and without a link time in the header, so that the same sources give the same
# .exe files (a later strip would write the time of stripping there instead).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp")

# Header-only packages (nlohmann-json, CLI11, toml++) are installed for the build machine alone. Their headers suit any
# target, but their CMake package points at /usr/include, whose C headers must never reach the cross
# compiler. So the build folder gets a small root holding only links to their headers and package files,
# and find_package() finds them there like any mingw package.
if(NOT CMAKE_IN_TRY_COMPILE)
  set(ZOOCHECK_HEADER_ONLY_ROOT ${CMAKE_BINARY_DIR}/header-only-root)
  foreach(link include/nlohmann share/cmake/nlohmann_json include/CLI include/toml++)
    if(EXISTS /usr/${link} AND NOT EXISTS ${ZOOCHECK_HEADER_ONLY_ROOT}/${link})
      get_filename_component(parent ${ZOOCHECK_HEADER_ONLY_ROOT}/${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK /usr/${link} ${ZOOCHECK_HEADER_ONLY_ROOT}/${link} SYMBOLIC)
    endif()
  endforeach()
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZOOCHECK_HEADER_ONLY_ROOT})
endif()
