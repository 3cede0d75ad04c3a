# Parsing Qt's headers (and GoogleTest's in tests) was most of each compile of Qt code. Every target
# of a build that uses Qt shares one precompiled header of the most used ones, one for Qt code and one
# for its tests; a target of its own builds each. Qt has its users compile libraries and programs
# alike (-fPIC), as a shared header needs.
# Call tavrino_precompile_headers() once, after every folder is added: it looks at each target's
# links, so targets and tests added later need nothing of their own.
option(TAVRINO_PRECOMPILE "Share precompiled headers of Qt (and GoogleTest) between targets" ON)

set(TAVRINO_PCH_STD <algorithm> <atomic> <chrono> <cstdint> <functional> <map> <memory> <mutex> <optional>
  <string> <thread> <vector>)
set(TAVRINO_PCH_QT <QAbstractButton> <QAction> <QApplication> <QByteArray> <QCheckBox> <QComboBox>
  <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QLabel> <QLineEdit> <QMenu> <QObject>
  <QPainter> <QPlainTextEdit> <QPushButton> <QStatusBar> <QString> <QStringList> <QTabWidget>
  <QTemporaryDir> <QTimer> <QWidget>)
set(TAVRINO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# Every target defined in `dir` and the folders below it.
function(_tavrino_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _tavrino_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Everything `target` links, directly or through what it links.
function(_tavrino_link_closure target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(imported ${item} IMPORTED)
    get_target_property(type ${item} TYPE)
    set(links)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    foreach(list links interface)
      if(${list})
        list(APPEND pending ${${list}})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The target that builds the header of a kind: an object library of no code of its own, so a target
# that reuses the header waits for nothing else.
function(_tavrino_header_owner kind headers links)
  set(owner tavrino_precompiled${kind})
  if(TARGET ${owner})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/precompiled/headers${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Nothing but the precompiled header.\n")
  add_library(${owner} OBJECT ${source})
  target_link_libraries(${owner} PRIVATE ${links})
  target_compile_options(${owner} PRIVATE -Winvalid-pch)
  set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${owner} PRIVATE ${headers})
endfunction()

function(tavrino_precompile_headers)
  if(NOT TAVRINO_PRECOMPILE)
    return()
  endif()
  _tavrino_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    # Modules are built with other visibility flags, which a shared header would not match.
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _tavrino_link_closure(${target} links)
    # Without Qt, a shared header cost more to build than the few tests that would use it save.
    if(NOT Qt6::Widgets IN_LIST links)
      continue()
    endif()
    set(kind _qt)
    set(headers ${TAVRINO_PCH_STD} ${TAVRINO_PCH_QT})
    set(uses Qt6::Widgets)
    if(GTest::gtest IN_LIST links)
      string(APPEND kind _test)
      list(APPEND headers ${TAVRINO_PCH_TEST})
      list(APPEND uses GTest::gtest GTest::gmock)
    endif()
    _tavrino_header_owner(${kind} "${headers}" "${uses}")
    # A header that cannot be used is a slower build, never a wrong one: say so.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    target_precompile_headers(${target} REUSE_FROM tavrino_precompiled${kind})
  endforeach()
endfunction()
