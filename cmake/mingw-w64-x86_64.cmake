# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads: std::thread and
# std::mutex need them), tests run under Wine.
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DLINEWARDEN_BUILD_BENCH=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LINEWARDEN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LINEWARDEN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LINEWARDEN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LINEWARDEN_MINGW_TRIPLET}-windres)

# The executables carry their C++ runtime, libgcc and winpthread inside, so Wine (or a Windows
# machine) needs no mingw DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian installs the loader as /usr/lib/wine/wine64 and puts no wine64 on the PATH.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)

# Headers and libraries come from the target's tree only; programs (windres, pkg-config, the
# emulator) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LINEWARDEN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
