#pragma once

// ZARN_CHECK(condition): a documented precondition, checked in every build, NDEBUG or not. When
// the condition is false the program says where and what on standard error and aborts:
//   ZARN_CHECK(y >= 0 && y < m_height) in scanline(-1) ->
//     "platform/Bitmap.h:51: scanline: check failed: y >= 0 && y < m_height", then abort()
// For cheap checks of what a caller could break by mistake; input from outside is never checked
// this way but refused with a message.
#define ZARN_CHECK(condition) ((condition) ? void(0) : ::platform::check_failed(#condition, __FILE__, __LINE__, __func__))

namespace platform {

// Writes "FILE:LINE: FUNCTION: check failed: CONDITION" (FILE from the project's folder on) to
// standard error and aborts.
[[noreturn]] void check_failed(char const* condition, char const* file, int line, char const* function);

}
