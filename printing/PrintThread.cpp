// The print job.
#include "printing/PrintThread.h"

ShortString mGsParams;
TBitmap* mPageBitmap = nullptr;
TRect mSrcRect;
TRect mDestRect;
LONG mScaledHeight = 0;

void TPrintThread::Execute() {}

namespace detail {
std::string GsValue(std::string_view value) { return std::string(value); }
ShortString GsParamsImage(std::string_view, std::string_view, LONG, std::string_view) { return {}; }
ShortString GsParamsDevice(std::string_view, bool, LONG, LONG, std::string_view, std::string_view,
                           std::string_view) { return {}; }
TRect PageDestRect(bool, LONG, LONG, LONG, LONG, LONG*) { return {}; }
}  // namespace detail
