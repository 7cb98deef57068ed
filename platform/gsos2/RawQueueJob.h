// A print job that takes printer data as it is produced and hands it to a CUPS queue
// unfiltered. The job is one Print-Job request whose document streams while gs
// writes it: the request starts with the first bytes, and the scheduler makes the
// job only from a complete request, so a run that produces nothing, or is cut off,
// leaves no job behind.
#pragma once
#include <cstddef>
#include <string>

namespace gsos2::detail {

struct CupsLibrary;

class RawQueueJob {
 public:
  RawQueueJob(std::string queueName, std::string title);
  RawQueueJob(const RawQueueJob&) = delete;
  RawQueueJob& operator=(const RawQueueJob&) = delete;

  // Loads libcups and looks the queue up (the default queue for an empty name); false
  // when there is none.
  bool Resolve();
  const std::string& Queue() const { return queue_; }

  // Sends data; the first call starts the request. False when the queue refused it.
  bool Write(const char* data, std::size_t size);
  bool Started() const { return started_; }

  // Ends the document; true when the scheduler accepted the job.
  bool Finish();
  int JobId() const { return jobId_; }

  const std::string& Error() const { return error_; }

 private:
  bool Start();
  void Fail(const char* step);

  const CupsLibrary* cups_ = nullptr;
  std::string requested_;
  std::string title_;
  std::string queue_;
  std::string resource_;
  bool started_ = false;
  bool failed_ = false;
  int jobId_ = 0;
  std::string error_;
};

}  // namespace gsos2::detail
