#include "platform/gsos2/RawQueueJob.h"

#include "platform/gsos2/CupsLibrary.h"

namespace gsos2::detail {

// Every request goes to the scheduler (CUPS_HTTP_DEFAULT), never to the destination's
// own address, which works over a local socket as well as over TCP. One request
// rather than Create-Job and Send-Document also saves a round trip to the scheduler
// for every job, and an unfinished request never becomes a held or cancelled job.

RawQueueJob::RawQueueJob(std::string queueName, std::string title)
    : requested_(std::move(queueName)), title_(std::move(title)) {
  if (title_.empty()) title_ = "gsos2";
}

bool RawQueueJob::Resolve() {
  cups_ = LoadCups();
  if (!cups_) {
    error_ = "libcups cannot be loaded";
    return false;
  }
  cups_dest_t* dest =
      cups_->getNamedDest(CUPS_HTTP_DEFAULT, requested_.empty() ? nullptr : requested_.c_str(), nullptr);
  if (!dest) {
    error_ = requested_.empty() ? "no default print queue" : "no print queue \"" + requested_ + "\"";
    error_ += std::string(": ") + cups_->lastErrorString();
    return false;
  }
  queue_ = dest->name;
  cups_->freeDests(1, dest);
  resource_ = "/printers/" + queue_;  // the scheduler finds classes under this name too
  return true;
}

void RawQueueJob::Fail(const char* step) {
  failed_ = true;
  error_ = std::string(step) + " on queue \"" + queue_ + "\": " + cups_->lastErrorString();
}

bool RawQueueJob::Start() {
  started_ = true;
  char uri[1024];
  cups_->assembleUri(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups_->port(), "%s",
                     resource_.c_str());
  ipp_t* request = cups_->newRequest(IPP_OP_PRINT_JOB);
  cups_->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  cups_->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups_->user());
  cups_->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  cups_->addString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_RAW);
  const http_status_t status = cups_->sendRequest(CUPS_HTTP_DEFAULT, request, resource_.c_str(), CUPS_LENGTH_VARIABLE);
  cups_->deleteIpp(request);
  if (status != HTTP_STATUS_CONTINUE) {
    Fail("starting the job");
    return false;
  }
  return true;
}

bool RawQueueJob::Write(const char* data, std::size_t size) {
  if (failed_ || (!started_ && !Start())) return false;
  if (cups_->writeRequestData(CUPS_HTTP_DEFAULT, data, size) != HTTP_STATUS_CONTINUE) {
    Fail("sending data");
    return false;
  }
  return true;
}

bool RawQueueJob::Finish() {
  if (!started_ || failed_) return false;
  ipp_t* response = cups_->getResponse(CUPS_HTTP_DEFAULT, resource_.c_str());
  if (response && cups_->lastError() <= IPP_STATUS_OK_CONFLICTING) {
    if (ipp_attribute_t* id = cups_->findAttribute(response, "job-id", IPP_TAG_INTEGER))
      jobId_ = cups_->getInteger(id, 0);
  }
  if (jobId_ == 0) Fail("handing over the job");
  cups_->deleteIpp(response);
  return jobId_ != 0;
}

}  // namespace gsos2::detail
