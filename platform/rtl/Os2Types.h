// The basic OS/2 data types the program and the platform speak in.
#pragma once
#include <cstdint>

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using BYTE = std::uint8_t;
using UCHAR = unsigned char;
using BOOL = std::uint32_t;
using APIRET = ULONG;
using PSZ = char*;
using PCSZ = const char*;
using LHANDLE = std::uintptr_t;
using HOBJECT = ULONG;   // desktop object handle
using HAB = LHANDLE;     // anchor block
using HMQ = LHANDLE;     // message queue
using HWND = LHANDLE;
using HDC = LHANDLE;     // device context
using HPS = LHANDLE;     // presentation space
using HBITMAP = LHANDLE;
using HINI = LHANDLE;    // profile handle; 0 = user and system profile together
using ERRORID = ULONG;

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
constexpr LHANDLE NULLHANDLE = 0;
