#pragma once
// One line per event on standard error, each with its UTC time:
// "2027-01-02T03:04:05.678Z [info] text" or "... [error] text". An error
// line means something the operator has to look at; rejected requests are
// the clients' business and are not logged one by one.
//
// An error that repeats (the same text but for its numbers, such as "store
// write failed, 3 requests refused: ...") is written at most once a
// second; the next line of it, or FlushRepeats, says how many were held
// back, so an outage of the database costs a line a second, not thousands.

#include <mutex>
#include <string>

namespace svc {

void LogInfo(const std::string& text);
void LogError(const std::string& text);
// Writes the counts of errors held back for more than a second (called
// once a second by the service's control thread, and at the end).
void FlushRepeats();

// "2027-01-02T03:04:05.678Z": the stamp of log and access-log lines.
std::string TimeStamp();

// The access log: a line per answered request on standard output, with
// its time, method, route (never the query, which holds device ids),
// status and duration; as text or as JSON lines. Lines are buffered and
// written in blocks (at 64 KiB, and by Flush, which the service's control
// thread calls several times a second).
enum class AccessFormat { kOff, kText, kJson };

class AccessLog {
 public:
  void SetFormat(AccessFormat f);
  void Write(const std::string& method, const char* route, int status, double ms);
  void Flush();

 private:
  std::mutex mutex_;
  AccessFormat format_ = AccessFormat::kText;
  std::string buffer_;
};

}  // namespace svc
