// The program's web addresses. The contact address lives in the main
// window's layout (the "About" page's label and its hidden entry field).
#pragma once

// Download page of the browser add-on "Universal Print", which suppresses the
// browser's own print dialog.
inline constexpr const char* kUniversalPrintPage = "http://www.example.org/quorbelin/universal-print";
// The page that offers newer versions of the program.
inline constexpr const char* kQuorbelinUpdatesPage = "http://www.example.org/quorbelin/download";
// Home page of the development environment WDSibyl.
inline constexpr const char* kWDSibylHomePage = "http://www.example.org/wdsibyl";
