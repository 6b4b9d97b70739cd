# The imager's analysis maps: maximum entropy, frequency-time maps of one baseline, polarisation maps.
target_sources(skymap_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AMMEngine.cpp ${CMAKE_CURRENT_LIST_DIR}/AFqTimeMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/APolMap.cpp ${CMAKE_CURRENT_LIST_DIR}/AIAnalysisWnds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AIMMEDlg.cpp ${CMAKE_CURRENT_LIST_DIR}/AIFqTimeDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AIPolMapDlg.cpp ${CMAKE_CURRENT_LIST_DIR}/../CMainFrameAnalysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysis_res.cpp)
find_path(SKYMAP_ALGLIB_INCLUDE_DIR optimization.h PATH_SUFFIXES libalglib REQUIRED)
find_library(SKYMAP_ALGLIB_LIBRARY alglib REQUIRED)
target_include_directories(skymap_ui PRIVATE ${SKYMAP_ALGLIB_INCLUDE_DIR})
target_link_libraries(skymap_ui PRIVATE ${SKYMAP_ALGLIB_LIBRARY})
# The objective runs hundreds of passes over the response matrix: optimised in every build.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/AMMEngine.cpp PROPERTIES COMPILE_OPTIONS "-O3;-fopenmp-simd")
find_package(TBB REQUIRED)
target_link_libraries(skymap_ui PRIVATE TBB::tbb)
