# Third-party libraries, all from Debian packages (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# lua5.1-c++ is Lua built as C++: a script error unwinds C++ frames instead of longjmp-ing over them.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1-c++)
find_library(LUA_FILESYSTEM_LIB NAMES liblua5.1-filesystem.a lua5.1-filesystem REQUIRED)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_library(JPEG_LIB NAMES jpeg REQUIRED)
pkg_check_modules(LZO REQUIRED IMPORTED_TARGET lzo2)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec)
# The compatibility interface (theora_decode_*) of the main-thread videos lives in libtheora itself.
pkg_check_modules(THEORA_LEGACY REQUIRED IMPORTED_TARGET theora)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile)
# Only tests and benchmarks encode: they make their videos and sounds themselves.
pkg_check_modules(THEORAENC REQUIRED IMPORTED_TARGET theoraenc)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
find_package(OpenGL REQUIRED)
find_package(Boost REQUIRED)
# Debian puts Loki outside the multiarch folder.
find_library(LOKI_LIB NAMES loki PATHS /usr/lib REQUIRED)

add_library(zu_lua INTERFACE)
target_link_libraries(zu_lua INTERFACE ${LUA_FILESYSTEM_LIB} PkgConfig::LUA ${CMAKE_DL_LIBS} m)
target_include_directories(zu_lua INTERFACE /usr/include/lua5.1)

add_library(zu_loki INTERFACE)
target_link_libraries(zu_loki INTERFACE ${LOKI_LIB} Boost::boost)
