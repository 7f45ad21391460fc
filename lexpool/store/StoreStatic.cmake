# lexpool_store_static: the store machinery alone, as a static library, for
# the store's own tests and benchmark (its C++ interface is not exported
# from liblexpool.so). Never link it beside lexpool in one program: that
# would give the program two stores.
find_package(Threads REQUIRED)
# The store's kill hook (QUILLARET_STORE_KILL_AT) is built in every build
# but a Release one.
if(NOT COMMAND quill_store_kill_hook)
  function(quill_store_kill_hook target)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
      target_compile_definitions(${target} PUBLIC QUILL_STORE_KILL_HOOK)
    endif()
  endfunction()
endif()
if(NOT TARGET lexpool_store_static)
  add_library(lexpool_store_static STATIC ${PROJECT_SOURCE_DIR}/lexpool/store/Store.cpp
    ${PROJECT_SOURCE_DIR}/lexpool/store/StoreHeap.cpp)
  target_include_directories(lexpool_store_static PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/lexpool/include)
  target_link_libraries(lexpool_store_static PUBLIC quill_base quill_runtime rt Threads::Threads)
  quill_store_kill_hook(lexpool_store_static)
endif()
