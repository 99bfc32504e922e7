# The end-to-end upload road has a label of its own, so it can be run alone.
if(TEST hardware_mainroad)
  set_tests_properties(hardware_mainroad PROPERTIES LABELS "hardware;mainroad")
endif()
