# An include that climbs out of its folder ("../browser/browser.h") would pass by the include
# folders; none in the program's sources.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source ${sources})
  file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
  if(climbing)
    message(SEND_ERROR "${source}: ${climbing}")
  endif()
endforeach()
