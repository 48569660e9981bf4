# The same cross build in the posix thread model, for the programs that googletest goes into:
# googletest needs std::mutex, which the win32 model lacks. Only the unit tests use it (see
# cmake/PosixUnitTests.cmake); nothing of it is shipped.
set(MEDIA_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/i686-w64-mingw32-common.cmake)
