#pragma once
// A throwaway PostgreSQL server for one test (service/tests/pg-throwaway).

#include <string>

namespace svc::test {

class ThrowawayPostgres {
 public:
  // Starts a server in a new folder under `parent`; on failure `uri` is
  // empty and `why` says what stopped it.
  explicit ThrowawayPostgres(const std::string& parent);
  ~ThrowawayPostgres();
  ThrowawayPostgres(const ThrowawayPostgres&) = delete;
  ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

  // Stops the server at once (as a crash would); the destructor then has
  // nothing left to stop.
  void Stop();

  std::string uri;
  std::string why;

 private:
  std::string dir_;
};

}  // namespace svc::test
