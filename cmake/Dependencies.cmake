find_package(OpenCASCADE 7.6.3 REQUIRED COMPONENTS FoundationClasses ModelingData ModelingAlgorithms)
find_package(Eigen3 3.4 REQUIRED NO_MODULE)
find_package(Boost 1.74 REQUIRED)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)

# The geometry engine. Link it PRIVATE: no header that the library or a host sees may include it.
add_library(occt INTERFACE IMPORTED)
target_include_directories(occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_compile_definitions(occt INTERFACE OCC_CONVERT_SIGNALS)
target_link_libraries(occt INTERFACE TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKPrim
                                     TKBO TKBool TKShHealing TKFillet TKOffset TKFeat TKHLR TKMesh)
