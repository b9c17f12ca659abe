# Build for WebAssembly with Debian's emscripten: the Qt-free core, its tests run under node,
# and the web pages (web/). scripts/web uses it:
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#     -DZARN_WITH_QT=OFF -DZARN_BUILD_TOOLS=OFF -DZARN_BOOST_INCLUDE_DIR=DIR -DZARN_FAST_FLOAT_INCLUDE_DIR=DIR
# em++ searches only its own sysroot, so Boost and fast_float (headers only) come from folders
# that hold nothing else (DIR/boost, DIR/fast_float), never from /usr/include itself.
# Linking with optimisation needs NODE_PATH=/usr/share/nodejs (for acorn).

# Programs built here run under node; node's own fetch confuses this emscripten's loader.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch CACHE STRING "Runs the programs built for WebAssembly")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Exceptions on, so that a failed allocation is a message and not an abort; memory that grows
# with the picture. WebAssembly's own exceptions: emscripten's older way through JavaScript made
# the window's picture a third slower (N = 10^4 in node: 3.1 against 2.2 ms). Browsers before
# Chrome 95, Firefox 100 and Safari 15.2 cannot run them; every supported browser can.
# WebAssembly's vector unit (-msimd128): the turtle's turns compute their x and y parts side by
# side (igel/Vektor.h), the window's picture in node 10 % faster at N = 100 and a fifth at
# N = 10^4. Chrome 91, Firefox 89 and Safari 16.4 and later run it.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
