// A print job that takes printer data as it is produced and hands it to a CUPS queue
// unfiltered. The job comes into being with the first bytes, so a run that produces
// nothing leaves no empty job behind.
#pragma once
#include <cstddef>
#include <string>

namespace gsos2::detail {

class RawQueueJob {
 public:
  RawQueueJob(std::string queueName, std::string title);
  RawQueueJob(const RawQueueJob&) = delete;
  RawQueueJob& operator=(const RawQueueJob&) = delete;
  ~RawQueueJob();

  // Looks the queue up (the default queue for an empty name); false when there is none.
  bool Resolve();
  const std::string& Queue() const { return queue_; }

  // Sends data; the first call creates the job. False when the queue refused it.
  bool Write(const char* data, std::size_t size);
  bool Started() const { return jobId_ != 0; }

  // Ends the document; true when the scheduler accepted it.
  bool Finish();
  // Withdraws a started job.
  void Cancel();

  const std::string& Error() const { return error_; }

 private:
  bool Create();
  void Fail(const char* step);

  std::string requested_;
  std::string title_;
  std::string queue_;
  int jobId_ = 0;
  bool open_ = false;  // a document is being sent
  std::string error_;
};

}  // namespace gsos2::detail
