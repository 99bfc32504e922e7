include(${PROJECT_SOURCE_DIR}/tests/support/openpyxl.cmake)
varnix_reads_workbooks(reports_exportfulldb)
