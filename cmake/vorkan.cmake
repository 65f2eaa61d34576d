# vorkan_library(NAME DEPS...): a static library made of every .cpp in the
# calling folder (tests live under tests/, not here).
function(vorkan_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# vorkan_test(NAME DEPS...): one test program of every *_test.cpp (and the
# *_fixture.cpp they share) in the calling folder; each GoogleTest case
# becomes a ctest test.
function(vorkan_test name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} vorkan_testsupport GTest::gtest)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;VORKAN_TEST_BIN=$<TARGET_FILE_DIR:${name}>"
    DISCOVERY_TIMEOUT 60)
endfunction()
