# A part that differs by platform has one header and one file per platform
# beside it, NAME_windows.cpp and NAME_posix.cpp; a source list names the
# platform's file as NAME_${KAZERUNE_PLATFORM}.cpp.
if(WIN32)
  set(KAZERUNE_PLATFORM windows)
else()
  set(KAZERUNE_PLATFORM posix)
endif()
