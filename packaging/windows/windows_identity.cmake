# Who each Windows executable is: the program's icon, its manifest (the user's rights, Windows
# 10, the common controls 6, per-monitor DPI) and its version resource, compiled by windres.
enable_language(RC)
# windres reads resources, not C++: the compile options of the C++ compiler are not for it.
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> -O coff <DEFINES> <INCLUDES> <SOURCE> <OBJECT>")

# The icon is drawn by the Linux icon generator, built here for this machine: the drawing
# needs Qt, which exists only for Linux, and no file of it is kept in the tree.
include(ExternalProject)
set(ZRV_HOST_TOOLS ${CMAKE_BINARY_DIR}/host-tools)
set(host_args -DCMAKE_BUILD_TYPE=Release)
if(ZRV_CCACHE)
  list(APPEND host_args -DCMAKE_CXX_COMPILER_LAUNCHER=${ZRV_CCACHE})
endif()
ExternalProject_Add(zrv_host_icon_generator
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/icon_generator/host
  BINARY_DIR ${ZRV_HOST_TOOLS}
  CMAKE_ARGS ${host_args}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ZRV_HOST_TOOLS}/zrv_icon_generator)
set(ZRV_WINDOWS_ICO ${CMAKE_BINARY_DIR}/generated/${PROJECT_NAME}.ico)
add_custom_command(OUTPUT ${ZRV_WINDOWS_ICO}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${ZRV_HOST_TOOLS}/zrv_icon_generator --ico ${ZRV_WINDOWS_ICO}
  DEPENDS ${ZRV_HOST_TOOLS}/zrv_icon_generator zrv_host_icon_generator
  COMMENT "Drawing the Windows icon")
add_custom_target(zrv_windows_icon DEPENDS ${ZRV_WINDOWS_ICO})

# zrv_windows_identity(<executable target> <file description>): the icon, the manifest and
# the version (the project's) go into the executable's resources.
function(zrv_windows_identity target description)
  set(ZRV_TARGET ${target})
  set(ZRV_FILE_DESCRIPTION ${description})
  set(ZRV_ICO ${ZRV_WINDOWS_ICO})
  set(ZRV_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/${PROJECT_NAME}.manifest)
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/${PROJECT_NAME}.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reads both files, which CMake does not see in the script.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZRV_ICO};${ZRV_MANIFEST}")
  add_dependencies(${target} zrv_windows_icon)
endfunction()
