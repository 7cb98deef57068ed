# The print job: its argument strings and page rectangles, and whole jobs run
# on the main window with the host's Ghostscript behind our gsos2.exe and a
# scheduler of each test's own.
quorbelin_test(printjob_params_tests SOURCES printjob_params_test.cpp LIBS qprinting qapp)
if(TARGET qapp AND TARGET gsos2.exe)
  quorbelin_test(printjob_run_tests
    SOURCES printjob_run_test.cpp
    LIBS qapp qprinting printing_test_support
    LABELS gui cups)
  target_compile_definitions(printjob_run_tests PRIVATE PRINTJOB_GSOS2="$<TARGET_FILE:gsos2.exe>")
  add_dependencies(printjob_run_tests gsos2.exe)
endif()
