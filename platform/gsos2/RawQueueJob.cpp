#include "platform/gsos2/RawQueueJob.h"

#include <cups/cups.h>

namespace gsos2::detail {

RawQueueJob::RawQueueJob(std::string queueName, std::string title)
    : requested_(std::move(queueName)), title_(std::move(title)) {
  if (title_.empty()) title_ = "gsos2";
}

RawQueueJob::~RawQueueJob() {
  if (open_) Cancel();
}

bool RawQueueJob::Resolve() {
  // Only the scheduler is asked (never the destination's own address), which works
  // over a local socket as well as over TCP.
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, requested_.empty() ? nullptr : requested_.c_str(), nullptr);
  if (!dest) {
    error_ = requested_.empty() ? "no default print queue" : "no print queue \"" + requested_ + "\"";
    error_ += std::string(": ") + cupsLastErrorString();
    return false;
  }
  queue_ = dest->name;
  cupsFreeDests(1, dest);
  return true;
}

void RawQueueJob::Fail(const char* step) {
  error_ = std::string(step) + " on queue \"" + queue_ + "\": " + cupsLastErrorString();
}

bool RawQueueJob::Create() {
  jobId_ = cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), title_.c_str(), 0, nullptr);
  if (jobId_ == 0) {
    Fail("creating the job");
    return false;
  }
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId_, title_.c_str(), CUPS_FORMAT_RAW,
                        1) != HTTP_STATUS_CONTINUE) {
    Fail("starting the document");
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId_, 0);
    return false;
  }
  open_ = true;
  return true;
}

bool RawQueueJob::Write(const char* data, std::size_t size) {
  if (!open_ && (jobId_ != 0 || !Create())) return false;
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size) != HTTP_STATUS_CONTINUE) {
    Fail("sending data");
    Cancel();
    return false;
  }
  return true;
}

bool RawQueueJob::Finish() {
  if (!open_) return false;
  open_ = false;
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    Fail("ending the document");
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId_, 0);
    return false;
  }
  return true;
}

void RawQueueJob::Cancel() {
  if (jobId_ == 0) return;
  open_ = false;
  cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), jobId_, 0);
}

}  // namespace gsos2::detail
