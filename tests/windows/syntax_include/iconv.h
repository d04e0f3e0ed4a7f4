/* Only for the syntax check of the Windows build (tests/windows/CMakeLists.txt): libxml2's headers
   name iconv's handle type, which the Linux C library declares in its own iconv.h and Windows builds
   take from a separate iconv library. The program itself never calls iconv. */
#pragma once
typedef void* iconv_t;
