# Unity builds (NEMRO_UNITY, off by default; CI turns it on): each target's sources are compiled
# in batches of NEMRO_UNITY_BATCH_SIZE files, one compiler run per batch, so the Qt, GoogleTest
# and project headers are parsed, and their inline functions compiled, once per batch instead of
# once per file. That takes a large part of the CPU time of a cold build; an incremental build
# recompiles the whole batch of a changed file, so a developer's build/ keeps it off.
#
# So that a file can share a translation unit with its neighbours, a test file keeps its own
# helpers, fixtures and tests in a namespace named after the file (`<File>Local`, the suite and
# test names unchanged), a product file gives its file-local names (anonymous namespace, static)
# names no other file of its target uses, and a file #undefs the macros it defines. Files that
# still cannot (two files of one target define the same name in an anonymous namespace or as a
# static function, a file defines a macro that changes its neighbours, ...) compile alone: they
# are listed below, as paths from the source root. Targets listed in _nemro_unity_off_targets
# are not batched at all.
option(NEMRO_UNITY "Compile each target's sources in batches (unity build)" OFF)
set(NEMRO_UNITY_BATCH_SIZE 12 CACHE STRING "Source files per unity batch")

if(NEMRO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${NEMRO_UNITY_BATCH_SIZE})
endif()

# The lossless JPEG codec test includes LibRaw's header, whose type names (decode, ...) meet the
# helper names of its neighbours.
# The native format's files take their short local helper names (fail, quietly, findTag)
# through using-directives, as the other formats' files do with theirs.
# The src/RPC and tests/RPC files below belong to targets that are not batched at all (further
# down); their lines keep them alone should those targets ever be batched.
set(_nemro_unity_alone
  bench/bench_cmm_xform.cpp
  src/RPC/RpcSemaphore.cpp
  src/RPC/RpcSlaveBroker.cpp
  src/datastorage/engine/OpsInterpolation5.cpp
  src/cmm/Tetrahedral8RowsAVX2.cpp
  src/cmm/Tetrahedral8RowsAVX512.cpp
  src/datastorage/filters/BlurColumnsAVX2.cpp
  src/datastorage/filters/BlurColumnsAVX512.cpp
  src/datastorage/filters/BlurColumnsSSE.cpp
  src/datastorage/filters/BlurKernels.cpp
  src/datastorage/filters/BlurPasses.cpp
  src/datastorage/heal/SolverPixelOps.cpp
  src/datastorage/pixels/DataChannel.cpp
  src/datastorage/pixels/PlaneTransfer.cpp
  src/datastorage/pixels/SampleConversion.cpp
  src/datastorage/pixels/TileDescriptor.cpp
  src/datastorage/pyramid/AffineTransform.cpp
  src/datastorage/pyramid/BicubicRows.cpp
  src/datastorage/pyramid/DataPyramid.cpp
  src/datastorage/pyramid/PlaneRescale.cpp
  src/datastorage/pyramid/PyramidPP.cpp
  src/datastorage/pyramid/ScaleData.cpp
  src/document/adjustments/Adjustments.cpp
  src/document/adjustments/HueSaturationRowsAVX2.cpp
  src/formats/JpegYccRowsAVX2.cpp
  src/formats/JpegYccRowsSSE2.cpp
  src/formats/codecs/TiffCCITTCodecs.cpp
  src/formats/codecs/TiffLZWCodec.cpp
  src/formats/native/FileFormatNemro.cpp
  src/formats/native/NemroFileStruct.cpp
  src/formats/native/NemroFileStructEffects.cpp
  src/formats/native/NemroFileStructLayers.cpp
  src/formats/native/NemroFileStructMetaData.cpp
  src/formats/native/NemroFileStructShapes.cpp
  src/formats/native/NemroFileStructSnapshots.cpp
  src/formats/native/NemroFileStructText.cpp
  src/formats/native/NemroFileStructTiles.cpp
  src/document/filters/CropTransform.cpp
  src/document/layers/ReliefRowsAVX2.cpp
  src/document/layers/ReliefRowsSSE2.cpp
  src/document/xform/TextTransform.cpp
  src/document/xform/Transform.cpp
  src/document/xform/TransformGeometry.cpp
  tests/RPC/RpcBrokerTest.cpp
  tests/RPC/RpcChannelPartsTest.cpp
  tests/RPC/RpcLogTest.cpp
  tests/datastorage/PixelOperationsTest.cpp
  tests/datastorage/blend/BlendFamiliesGoldenTest.cpp
  tests/datastorage/blend/BlendFamiliesReferenceTest.cpp
  tests/datastorage/blend/NormalBlendGoldenTest.cpp
  tests/datastorage/blend/SeparableBlendGoldenTest.cpp
  tests/datastorage/blend/SeparableBlendReferenceTest.cpp
  tests/formats/codecs/LosslessJpegTest.cpp
  tests/formats/codecs/PsdPngTest.cpp
  tests/formats/codecs/RgbeTest.cpp
  tests/formats/fileformat/SaveOptionsTest.cpp
  tests/formats/fileformat/TiffWritingTest.cpp
  tests/document/xform/TextTest.cpp
  tests/editor/window/TextRoadTest.cpp
)
# Not batched: the pixel libraries (blend modes, engine, pixels, pyramids, filters), whose files
# are mostly large template instantiations: code generation, not their headers, takes the time, and
# batched they would only make a few long compiler runs. The RPC layer with its tests changes most
# often: kept whole, a new file-local name there cannot clash with a neighbour.
# test_datastorage is batched (its objects 93-108 CPU-s instead of 171-199 with GCC at -O2 -g1,
# about 105 instead of 270 under ASan): each of its test files keeps its own names,
# using-directives and tests in a namespace named after the file (<FileStem>Local), so any two
# of its files can share a translation unit, whatever the batch boundaries of a tree or its
# subset of the files.
set(_nemro_unity_off_targets
  nemro_datastorage_blend
  nemro_datastorage_engine
  nemro_datastorage_filters
  nemro_datastorage_pixels
  nemro_datastorage_pyramid
  nemro_RPC
  test_RPC
)

# Applies the two lists above to every target of the tree; called once, at the end of the
# top-level CMakeLists.txt.
function(_nemro_unity_targets dir out)
  get_property(_t DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(_s IN LISTS _subs)
    _nemro_unity_targets("${_s}" _more)
    list(APPEND _t ${_more})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

function(nemro_apply_unity_exceptions)
  if(NOT NEMRO_UNITY)
    return()
  endif()
  _nemro_unity_targets("${PROJECT_SOURCE_DIR}" _targets)
  set(_alone ${_nemro_unity_alone})
  list(TRANSFORM _alone PREPEND "${PROJECT_SOURCE_DIR}/")
  foreach(_t IN LISTS _targets)
    if(_t IN_LIST _nemro_unity_off_targets)
      set_target_properties(${_t} PROPERTIES UNITY_BUILD OFF)
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_srcs ${_t} SOURCES)
    get_target_property(_tdir ${_t} SOURCE_DIR)
    foreach(_s IN LISTS _srcs)
      get_filename_component(_abs "${_s}" ABSOLUTE BASE_DIR "${_tdir}")
      if(_abs IN_LIST _alone)
        set_source_files_properties("${_s}" TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
