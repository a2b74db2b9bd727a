# `cmake --install` gathers the program into one folder, ready to zip: the two
# executables and the db folder side by side, as the program expects them.
# On Windows the folder also receives every library they load, the Qt
# plugins and Qt's Japanese texts (windeployqt), and the compiler's runtime.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/package" CACHE PATH "The folder that cmake --install fills" FORCE)
endif()

install(FILES ${KAZERUNE_AREA_DB} DESTINATION db)
install(FILES ${KAZERUNE_GUIDE_HTML} DESTINATION .)

# A cross build from Linux (scripts/package-windows.sh) gathers the libraries
# itself, by what the executables import.
if(NOT WIN32 OR CMAKE_CROSSCOMPILING)
  install(TARGETS kazerune-cli RUNTIME DESTINATION .)
  if(TARGET kazerune)
    install(TARGETS kazerune RUNTIME DESTINATION .)
  endif()
  return()
endif()

# The libraries are looked for beside Qt's (vcpkg and MSYS2 keep them all,
# MSYS2 the compiler's runtime too, in one bin folder) and in the folders of
# KAZERUNE_RUNTIME_DIRS.
set(KAZERUNE_RUNTIME_DIRS "" CACHE PATH "More folders holding libraries that the program loads")
install(TARGETS kazerune kazerune-cli RUNTIME_DEPENDENCY_SET kazerune_libraries RUNTIME DESTINATION .)
install(RUNTIME_DEPENDENCY_SET kazerune_libraries
  DESTINATION .
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES "[/\\\\][Ss][Yy][Ss][Tt][Ee][Mm]32[/\\\\]"
  DIRECTORIES $<TARGET_FILE_DIR:Qt6::Core> ${KAZERUNE_RUNTIME_DIRS})

if(TARGET Qt6::windeployqt)
  set(KAZERUNE_WINDEPLOYQT $<TARGET_FILE:Qt6::windeployqt>)
else()
  # MSYS2 names Qt 6's tool windeployqt6.
  find_program(KAZERUNE_WINDEPLOYQT NAMES windeployqt windeployqt6 REQUIRED
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/tools/Qt6/bin")
endif()
install(CODE "execute_process(
  COMMAND \"${KAZERUNE_WINDEPLOYQT}\" --release --no-compiler-runtime --translations ja
          --dir \"\${CMAKE_INSTALL_PREFIX}\" \"\${CMAKE_INSTALL_PREFIX}/kazerune.exe\"
  COMMAND_ERROR_IS_FATAL ANY)")

set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
include(InstallRequiredSystemLibraries)
