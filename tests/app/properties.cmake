# The start-up check runs the program itself, so it needs it built and must know where it is.
add_dependencies(test_app_binary varnix)
target_compile_definitions(test_app_binary PRIVATE VARNIX_BINARY="$<TARGET_FILE:varnix>")
set_tests_properties(app_binary PROPERTIES TIMEOUT 120)
