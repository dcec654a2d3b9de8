# Cross build for Windows with MinGW-w64 from the Debian archive (packages
# g++-mingw-w64-i686 and g++-mingw-w64-x86-64). Included by mingw-x86.cmake
# and mingw-x64.cmake, which set PI_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: GoogleTest needs std::mutex, which GCC 12 has only
# there. The programs have one thread; -static links winpthread into them.
set(CMAKE_C_COMPILER ${PI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PI_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static: the C and C++ run-times go into each .exe, which then needs no DLL
# beyond those of every Windows (KERNEL32, msvcrt).
# CRT_noglob.o: the start-up passes arguments as given; it never expands
# wildcard patterns such as *.txt into file names.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -l:CRT_noglob.o")

# Programs and tests run under Wine, in a prefix of their own inside the
# build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-env ${CMAKE_BINARY_DIR}/wine wine)
