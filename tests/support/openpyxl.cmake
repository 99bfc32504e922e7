# Tests that read workbooks back do so with openpyxl, a reader independent of our writer. The
# first interpreter that can import it is used (the one on PATH may be a private one without
# it, so the system's is tried as well); without one those tests fail and say why.
if(NOT VARNIX_OPENPYXL_PYTHON)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  find_program(varnix_system_python3 NAMES python3 PATHS /usr/bin /usr/local/bin NO_DEFAULT_PATH)
  set(candidates ${Python3_EXECUTABLE} ${varnix_system_python3})
  set(found "")
  foreach(candidate IN LISTS candidates)
    if(candidate AND NOT found)
      execute_process(COMMAND ${candidate} -c "import openpyxl"
                      RESULT_VARIABLE openpyxl_missing OUTPUT_QUIET ERROR_QUIET)
      if(openpyxl_missing EQUAL 0)
        set(found ${candidate})
      endif()
    endif()
  endforeach()
  if(NOT found)
    message(WARNING "No Python interpreter can import openpyxl (Debian: python3-openpyxl); "
                    "the workbook tests will fail.")
  endif()
  set(VARNIX_OPENPYXL_PYTHON "${found}" CACHE STRING "Python interpreter that can import openpyxl" FORCE)
endif()

function(varnix_reads_workbooks test)
  if(TEST ${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "VARNIX_OPENPYXL_PYTHON=${VARNIX_OPENPYXL_PYTHON}"
      "VARNIX_XLSX_DUMP=${PROJECT_SOURCE_DIR}/tests/support/xlsx_dump.py")
  endif()
endfunction()
